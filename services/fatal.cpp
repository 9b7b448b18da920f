#include "services/fatal.hpp"

#include <fstream>
#include <iostream>
#include <string>

#include "base/fstring.hpp"
#include "base/runtime.hpp"
#include "services/files.hpp"

namespace elec {

void FTNSTOP(std::string_view text) { throw base::FatalStop(std::string(text)); }

std::string fatal_stop_line(std::string_view where) {
  return " *** ELECTROLYTE ENGINE STOPPED: " + std::string(base::trim_right(where));
}

std::string fatal_dump_path() {
  base::FString<512> dir;
  GETENVX("TEMP", dir.span());
  // Without "TEMP" the dump goes to the system's temporary directory, not to the root.
  const std::string d = dir.blank() ? std::string("/tmp") : std::string(dir.trimmed());
  return d + "/FTNdump.txt";
}

int report_fatal_stop(const base::FatalStop& stop) {
  const std::string line = fatal_stop_line(stop.text());
  const std::string path = fatal_dump_path();
  std::ofstream dump(path, std::ios::out | std::ios::trunc);
  if (dump) dump << line << '\n';
  if (!dump) {
    std::cerr << "Engine STOP: cannot write the dump file " << path << " (" << base::trim_right(stop.text())
              << ")" << std::endl;
    return 1;
  }
  dump.close();
  std::cout << line << std::endl;
  // The stop message that a message box would show.
  std::cerr << "Engine STOP: " << base::trim_right(stop.text()) << " - see dump in " << path << std::endl;
  return 1;
}

}  // namespace elec
