// The two output routes of the report writers: message-file lines through the shared line
// store and OUEWRITER, console lines through the console line and WRLINE. The routes test no
// print switch: the writers do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

// LINES to the message file, as many at a time as the line store holds.
void to_file(const std::vector<std::string>& lines);
// TEXT (CR LF pairs split it into records) to the console, through the console line.
void to_console(std::string_view text);

}  // namespace report
