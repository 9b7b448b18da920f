// The README's text as the tests that hold it to the programs read it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace readme_text {

// The indented block that follows the line ending in INTRO in the README section headed
// "## " + SECTION, without its indentation (each line ended by a newline).
inline std::string block(const std::string& section, const std::string& intro) {
  std::ifstream file(std::filesystem::path(ELEC_SOURCE_DIR) / "README.md", std::ios::binary);
  std::istringstream in(std::string(std::istreambuf_iterator<char>(file), {}));
  std::string line, block;
  bool inside = false, found = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inside = line == "## " + section;
    if (!inside) continue;
    if (!found) {
      found = line.size() >= intro.size() && line.compare(line.size() - intro.size(), intro.size(), intro) == 0;
      continue;
    }
    if (line.empty() && block.empty()) continue;
    if (line.rfind("    ", 0) != 0) break;
    block += line.substr(4) + "\n";
  }
  return block;
}

}  // namespace readme_text
