// Protected numeric blocks of the chemistry-model file.
//
// A block of the model file holds real values as 13-column fields, six per line, after a
// header of six words and one further line. Control item 39 (`KENCRYPT`) chooses how the
// values are protected:
//   0  plain values;
//   1  plain digits, but every non-zero value is scrambled: the file holds v * c(k), where k is
//      the value's running position in its block;
//   2  the digits of every field are enciphered by a substitution that depends on the field's
//      column position (1 to 6) within its line.
// The substitution table and the scrambling factor c(k) are defined here and nowhere else;
// the model-file writer (tools/) uses the same functions, and tools/README.md documents them
// for anyone who writes model files.
//
// This is the engine's EASY_ENCRYPT module: its state lives for the whole run, `EE_INIT`
// resets it at the start of every model read.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace modelfile {
class DbsInput;
}

namespace elec {

using C13 = base::FString<13>;

struct EasyEncrypt {
  // cipher[r][j] is the symbol that stands for plain[j] in field position r + 1.
  std::array<std::array<char, 10>, 6> cipher{};
  std::array<char, 10> plain{};
  bool EEREADON = false;   // fields are deciphered when read
  bool EEWRITEON = false;  // the writer enciphers (with EEREADON)
  std::array<base::FString<50>, 6> header{};
};

// The module state.
EasyEncrypt& easy_encrypt();

// Builds the substitution table and turns the reader switch off.
void EE_INIT();
// Sets the reader switch from KENCRYPT (0 or 1: off, 2: on, others: unchanged); returns it.
bool EE_INITREADER();
// Reads n header words in free form (blanks or commas between words, apostrophes around a word
// with blanks, as many lines as needed; the rest of the last line is dropped).
void EE_EAT_HEADER(int n, modelfile::DbsInput& in);
// Drops one line, then reads n fields of `len` (13) characters, six per line, deciphering them
// when the reader switch is on.
void EE_READ_AND_DECRYPT(int n, std::vector<C13>& fields, int len, modelfile::DbsInput& in);
// Unscrambles the n values in place, value i at position i.
void WRONGI(int n, base::ArrayRef<double, 1> values);
// The unscrambled form of `value` at position `pos`.
void WRONGI1(int pos, double value, double& result);

// Writer side.
// The deciphered form of a field at position k (cipher row (k - 1) mod 6 + 1).
C13 EE_DECRYPT_SS(int k, std::string_view field);
// The value in the 13-column exponent form with its digits enciphered for position k.
C13 EE_ENCRYPT_DS(int k, double value);
// Writes the n values to the unit, six 13-column fields per line, enciphered (positions 1..n)
// when both switches are on, plain otherwise. No header, no leading line.
void EE_ENCRYPT_AND_WRITE(int n, std::span<const double> values, int unit);
// Turns the writer switch on for 1, off otherwise.
void EE_TOGGLE_SWITCH(int on);

}  // namespace elec

namespace modelfile {
// The scrambling factor c(k) of position k (a power of two with a sign, so that scrambling and
// unscrambling are exact).
double scramble_factor(int k);
// The value as the file holds it in protection mode 1 (v * c(k)); zero stays zero.
double scramble(int k, double v);
// The 13-column exponent form of a value (one digit before the point, six after).
std::string field13(double v);
// The lines of a block's fields: six fields of 13 columns per line; with `encipher` the digits
// of field m use cipher row (m - 1) mod 6 + 1.
std::vector<std::string> field_lines(std::span<const double> values, bool encipher);
}  // namespace modelfile
