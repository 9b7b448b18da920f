// The numbered messages: ERRPRS, the engine's warnings and errors (codes 1 to 67, lines of 80
// characters), and BLERRP, the block and flowsheet messages of a host (codes 1 to 186, lines
// of 256 characters).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"

namespace elec {

// Values a message inserts.
struct MessageArgs {
  int code = 0;
  int i1 = 0, i2 = 0;
  double r1 = 0.0, r2 = 0.0;
  std::string_view t1, t2;
};
// Expands a message line: literal text with fields {X:D}, X one of C (the code), I1, I2, R1,
// R2, T1, T2 (N1, N2 stand for T1, T2) and D an edit descriptor: Iw, Fw.d, Ew.d, 1PEw.d,
// Gw.d, 1PGw.d, Aw (the text in w columns), KkAw (the text cut or blank-padded to k
// characters, then Aw) or T (the text without trailing blanks).
std::string expand_message_line(std::string_view tmpl, const MessageArgs& a);

// Reports engine message ICODE with its inserted values. A code below 1 or above 67 reports the
// message of code 1; the codes 47 and 48, which have no message, report an unknown-code error
// naming the code.
void ERRPRS(int ICODE, int I1, int I2, double R1, double R2, std::string_view TEXT1, std::string_view TEXT2);
// The buffer of the last message ERRPRS formatted (20 lines of 80 characters) and its line count.
std::vector<base::C80> errprs_buffer();
int errprs_line_count();

// Reports block message ICODE. Codes 0, above 186 and below 0 are ignored.
void BLERRP(int ICODE, int IVAL1, int IVAL2, double RVAL1, double RVAL2, std::string_view NAME1,
            std::string_view NAME2);
// The buffer of the last block message (20 lines of 256 characters; line 1 blank).
const std::vector<base::C256>& blerrp_buffer();
// Whether block message ICODE counts as a warning.
bool blerrp_is_warning(int ICODE);

}  // namespace elec
