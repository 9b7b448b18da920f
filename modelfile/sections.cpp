/*
 * Reads counted tables of the model file into module arrays or temporary vectors. The table
 * readers first check the counts against the array, then give DbsInput a callback that stores
 * value k at its place. Enciphered blocks go through header, deciphering and conversion instead,
 * and end up in a plain vector.
 */
#include "modelfile/sections.hpp"

#include "modelfile/easy_encrypt.hpp"

namespace modelfile {

void int_table(DbsInput& in, base::Array<int, 1>& a, long long n, std::string_view name,
               int header) {
  if (n > 0) in.require_fit(n, a.size(), name, name);
  in.read_ints(n, header, [&](long long k, int v) { a(k) = v; });
}

void real_table(DbsInput& in, base::Array<double, 1>& a, long long n, std::string_view name,
                int header) {
  if (n > 0) in.require_fit(n, a.size(), name, name);
  in.read_reals(n, header, [&](long long k, double v) { a(k) = v; });
}

void int_table(DbsInput& in, base::Array<int, 2>& a, long long rows, long long cols,
               std::string_view name, int header) {
  require_block(in, a, rows, cols, name);
  // Testing both counts first keeps two negative ones from multiplying to a positive n.
  const long long n = rows > 0 && cols > 0 ? rows * cols : 0;
  // Columns fill one after another: with 3 rows, k = 5 lands in row 4 % 3 + 1 = 2, column 4 / 3 +
  // 1 = 2.
  in.read_ints(n, header, [&](long long k, int v) { a((k - 1) % rows + 1, (k - 1) / rows + 1) = v; });
}

void real_table(DbsInput& in, base::Array<double, 2>& a, long long rows, long long cols,
                std::string_view name, int header) {
  require_block(in, a, rows, cols, name);
  const long long n = rows > 0 && cols > 0 ? rows * cols : 0;
  in.read_reals(n, header,
                [&](long long k, double v) { a((k - 1) % rows + 1, (k - 1) / rows + 1) = v; });
}

std::vector<int> int_list(DbsInput& in, long long n) {
  std::vector<int> v(static_cast<std::size_t>(n > 0 ? n : 0));
  in.read_ints(n, 3, [&](long long k, int x) { v[static_cast<std::size_t>(k - 1)] = x; });
  return v;
}

std::vector<double> real_list(DbsInput& in, long long n) {
  std::vector<double> v(static_cast<std::size_t>(n > 0 ? n : 0));
  in.read_reals(n, 3, [&](long long k, double x) { v[static_cast<std::size_t>(k - 1)] = x; });
  return v;
}

std::vector<double> protected_block(DbsInput& in, long long n) {
  // The limit also keeps n within int for the cast below.
  if (n > 50'000'000) in.fail("a protected block of " + std::to_string(n) + " values is too large");
  elec::EE_EAT_HEADER(6, in);
  std::vector<elec::C13> fields;
  elec::EE_READ_AND_DECRYPT(static_cast<int>(n), fields, 13, in);
  std::vector<double> v(fields.size());
  const int first_line = in.line_number() - static_cast<int>((fields.size() + 5) / 6) + 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto x = read_scaled_real13(fields[i].view());
    if (!x)
      in.fail_at(first_line + static_cast<int>(i / 6),
                 "\"" + std::string(fields[i].trimmed()) + "\" is not a number");
    v[i] = *x;
  }
  return v;
}

}  // namespace modelfile
