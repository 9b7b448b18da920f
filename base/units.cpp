#include "base/units.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>

namespace base {

struct Units::Unit {
  std::unique_ptr<std::fstream> file;  // owned file stream
  std::iostream* stream = nullptr;     // stream in use (owned or attached)
  std::istream* in = nullptr;          // console input
  std::ostream* out = nullptr;         // console output
  std::string path;
  bool scratch = false;
  bool at_eof = false;
  bool write_failed = false;           // a record could not be written
  // A sequential file's last record is the last one written: the first write after an open
  // that kept the file's contents, a rewind or a backspace ends the file there, so that no tail
  // of an older, longer file stays behind the new records.
  bool cut_on_write = false;
  std::vector<std::streamoff> starts;  // record starts, for backspace
  std::streamoff pos = -1;             // position of the next record; -1 until first asked
  // The position of the next record, asked of the stream only once: a seek per record would
  // cost a system call on every line.
  std::streamoff here(bool reading) {
    if (pos < 0) {
      stream->clear();
      pos = reading ? static_cast<std::streamoff>(stream->tellg())
                    : static_cast<std::streamoff>(stream->tellp());
    }
    return pos;
  }
};

struct Units::Impl {
  std::map<int, Unit> table;
};

Units::Units() : impl_(std::make_unique<Impl>()) {}
Units::~Units() { close_all(); }

Units::Unit* Units::find(int unit) const {
  auto it = impl_->table.find(unit);
  if (it != impl_->table.end()) return &it->second;
  if (unit == kConsoleIn || unit == kConsoleOut) {
    Unit& u = impl_->table[unit];
    if (unit == kConsoleIn) u.in = &std::cin;
    else u.out = &std::cout;
    return &u;
  }
  return nullptr;
}

Units::Unit& Units::slot(int unit) {
  close(unit);
  return impl_->table[unit];
}

int Units::open(int unit, std::string_view path, OpenStatus status) {
  namespace fs = std::filesystem;
  std::string p(path);
  const bool present = exists(p);
  if (status == OpenStatus::Old && !present) return 1;
  if (status == OpenStatus::New && present) return 1;
  if (status == OpenStatus::Scratch) {
    char tmpl[] = "/tmp/unitXXXXXX";
    std::FILE* f = nullptr;
    // mkstemp gives a fresh name that no one else holds.
    int fd = mkstemp(tmpl);
    if (fd < 0) return 1;
    f = fdopen(fd, "w");
    if (f) std::fclose(f);
    p = tmpl;
  }
  std::ios::openmode mode = std::ios::in | std::ios::out;
  if (status == OpenStatus::Replace || status == OpenStatus::New || status == OpenStatus::Scratch ||
      (status == OpenStatus::Unknown && !present))
    mode |= std::ios::trunc;
  if (status == OpenStatus::Append) {
    if (!present) mode |= std::ios::trunc;
  }
  // A directory is never a unit's file (the stream library would open it for reading).
  std::error_code ec;
  if (fs::is_directory(fs::path(p), ec)) return 1;
  auto f = std::make_unique<std::fstream>(p, mode);
  if (!f->is_open()) {
    // A read-only file that exists can still be read; a file opened to be written cannot fall
    // back to reading.
    if (status != OpenStatus::Old && status != OpenStatus::Unknown) return 1;
    if (!present) return 1;
    f = std::make_unique<std::fstream>(p, std::ios::in);
    if (!f->is_open()) return 1;
  }
  if (status == OpenStatus::Append) f->seekp(0, std::ios::end), f->seekg(0, std::ios::end);
  Unit& u = slot(unit);
  u.file = std::move(f);
  u.stream = u.file.get();
  u.path = p;
  u.scratch = status == OpenStatus::Scratch;
  u.cut_on_write = (mode & std::ios::trunc) == 0 && status != OpenStatus::Append;
  return 0;
}

void Units::attach(int unit, std::iostream* stream) {
  Unit& u = slot(unit);
  u.stream = stream;
}

int Units::close(int unit) {
  auto it = impl_->table.find(unit);
  if (it == impl_->table.end()) return 0;
  Unit& u = it->second;
  int status = u.write_failed ? 1 : 0;
  if (u.file) {
    // The last buffered records reach the file only here (a full device shows now).
    u.file->clear();
    u.file->close();
    if (u.file->fail()) status = 1;
  }
  if (u.out) u.out->flush();
  if (u.scratch) std::remove(u.path.c_str());
  impl_->table.erase(it);
  return status;
}

void Units::close_all() {
  while (!impl_->table.empty()) close(impl_->table.begin()->first);
}

bool Units::is_open(int unit) const {
  return impl_->table.count(unit) != 0 || unit == kConsoleIn || unit == kConsoleOut;
}

std::string Units::path(int unit) const {
  const Unit* u = find(unit);
  return u ? u->path : std::string();
}

int Units::read(int unit, std::string& line) {
  Unit* u = find(unit);
  if (!u) return 1;
  std::istream* is = u->stream ? static_cast<std::istream*>(u->stream) : u->in;
  if (!is) return 1;
  if (u->stream) {
    u->starts.push_back(u->here(true));
    is->clear();
  }
  if (!std::getline(*is, line)) {
    if (u->stream) u->starts.pop_back();
    u->at_eof = true;
    line.clear();
    return -1;
  }
  if (u->stream) u->pos += static_cast<std::streamoff>(line.size()) + (is->eof() ? 0 : 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return 0;
}

int Units::write(int unit, std::string_view line) {
  Unit* u = find(unit);
  if (!u) return 1;
  std::ostream* os = u->stream ? static_cast<std::ostream*>(u->stream) : u->out;
  if (!os) return 1;
  if (u->stream) {
    u->starts.push_back(u->here(false));
    os->clear();
    if (u->cut_on_write && u->file) {
      u->cut_on_write = false;
      u->file->flush();
      std::error_code ec;
      std::filesystem::resize_file(u->path, static_cast<std::uintmax_t>(u->pos), ec);
      if (ec) u->write_failed = true;
      u->file->seekp(u->pos);
    }
  }
  os->write(line.data(), static_cast<std::streamsize>(line.size()));
  os->put('\n');
  if (u->stream) u->pos += static_cast<std::streamoff>(line.size()) + 1;
  if (os->good()) return 0;
  u->write_failed = true;
  return 1;
}

int Units::write_text(int unit, std::string_view text) {
  std::size_t a = 0;
  for (;;) {
    const std::size_t b = text.find('\n', a);
    if (int s = write(unit, text.substr(a, b == std::string_view::npos ? text.npos : b - a)); s != 0) return s;
    if (b == std::string_view::npos) return 0;
    a = b + 1;
  }
}

int Units::flush(int unit) {
  Unit* u = find(unit);
  if (!u) return 1;
  if (u->stream) u->stream->flush();
  if (u->out) u->out->flush();
  return 0;
}

int Units::rewind(int unit) {
  Unit* u = find(unit);
  if (!u) return 1;
  u->at_eof = false;
  u->starts.clear();
  if (!u->stream) return 0;
  u->pos = 0;
  u->cut_on_write = u->file != nullptr;
  u->stream->clear();
  u->stream->flush();
  u->stream->seekg(0);
  u->stream->seekp(0);
  return 0;
}

int Units::backspace(int unit) {
  Unit* u = find(unit);
  if (!u || !u->stream) return 1;
  u->stream->clear();
  if (u->at_eof) {
    // After the end-of-file condition, backspace only clears it.
    u->at_eof = false;
    return 0;
  }
  if (u->starts.empty()) return 0;
  const std::streamoff p = u->starts.back();
  u->starts.pop_back();
  u->stream->seekg(p);
  u->stream->seekp(p);
  u->pos = p;
  u->cut_on_write = u->file != nullptr;
  return 0;
}

bool Units::eof(int unit) const {
  const Unit* u = find(unit);
  return u && u->at_eof;
}

int Units::record(int unit) const {
  const Unit* u = find(unit);
  return u ? static_cast<int>(u->starts.size()) : 0;
}

bool Units::exists(std::string_view path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), ec);
}

Units& units() {
  static Units table;
  return table;
}

}  // namespace base
