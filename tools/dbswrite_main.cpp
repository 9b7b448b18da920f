// dbswrite: writes the water + sodium chloride chemistry model to a file.
//   dbswrite [FILE] [MODE]   FILE defaults to "h2onacl.dbs", MODE (protection 0, 1 or 2) to 0.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/dbs_writer.hpp"

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : "h2onacl.dbs";
  tools::ModelSpec spec = tools::water_nacl();
  if (argc > 2) {
    const std::string arg = argv[2];
    if (arg != "0" && arg != "1" && arg != "2") {
      std::cerr << "dbswrite: the protection mode \"" << arg << "\" is not 0, 1 or 2\n";
      return 2;
    }
    const int mode = arg[0] - '0';
    spec.protection = mode;
  }
  std::ofstream out(file);
  out << tools::write_model(spec).text();
  out.close();
  if (!out) {
    std::cerr << "dbswrite: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}
