#include "driver/textin.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace elec {

TextFile TextFile::load(const std::string& path, std::string name) {
  // The stream library opens a directory and reads nothing from it: say what it is instead.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw InputError("the file \"" + name + "\" (" + path + ") is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open the file \"" + name + "\" (" + path + ")");
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw InputError("cannot read the file \"" + name + "\" (" + path + ")");
  return from_text(ss.str(), std::move(name));
}

TextFile TextFile::from_text(std::string_view text, std::string name) {
  TextFile f;
  f.name_ = std::move(name);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string l(text.substr(start, end - start));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    f.lines_.push_back(std::move(l));
    start = end + 1;
  }
  return f;
}

bool TextFile::next(std::string& line) {
  if (pos_ >= lines_.size()) return false;
  line = lines_[pos_++];
  return true;
}

std::string TextFile::need(std::string_view what) {
  std::string l;
  if (!next(l))
    throw InputError("file \"" + name_ + "\": end of file after line " +
                     std::to_string(lines_.size()) + "; expected " + std::string(what));
  return l;
}

void TextFile::fail(std::string_view what) const {
  throw InputError("file \"" + name_ + "\", line " + std::to_string(line_no()) + ": " +
                   std::string(what));
}

FreeRead::FreeRead(TextFile& f, std::string what)
    : f_(f), what_(std::move(what)), reader_([this](std::string& l) { return f_.next(l); }) {}

void FreeRead::fail(int status, const char* type) {
  if (status < 0)
    throw EndOfFile("file \"" + f_.name() + "\": end of file after line " +
                     std::to_string(f_.line_no()) + " while reading " + what_);
  f_.fail("expected " + std::string(type) + " in " + what_);
}

int FreeRead::get_int() {
  int v = 0;
  const int s = reader_.read(v);
  if (s != 0) fail(s, "an integer");
  return v;
}

double FreeRead::get_real() {
  double v = 0.0;
  const int s = reader_.read(v);
  if (s != 0) fail(s, "a number");
  return v;
}

std::string field_text(const std::string& line, int first, int last) {
  std::string r;
  for (int c = first; c <= last; ++c) {
    const std::size_t k = static_cast<std::size_t>(c - 1);
    r.push_back(k < line.size() ? line[k] : ' ');
  }
  return r;
}

double field_real(const TextFile& f, const std::string& line, int first, int last, int decimals,
                  std::string_view what) {
  auto v = base::read_real_field(field_text(line, first, last), decimals);
  if (!v)
    f.fail("expected a number in columns " + std::to_string(first) + "-" +
           std::to_string(last) + " (" + std::string(what) + ")");
  return *v;
}

int field_int(const TextFile& f, const std::string& line, int first, int last,
              std::string_view what) {
  auto v = base::read_int_field(field_text(line, first, last));
  if (!v)
    f.fail("expected an integer in columns " + std::to_string(first) + "-" +
           std::to_string(last) + " (" + std::string(what) + ")");
  return static_cast<int>(*v);
}

}  // namespace elec
