// modelgen DIR [DATA]: writes the shipped chemistry models into DIR (each as <name>.dbs with the
// listing <name>.lst beside it), with the published data of folder DATA (by default the
// project's own data/published, run from the project's top folder).
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: modelgen DIR [DATA]  (DATA by default data/published)\n";
    return 2;
  }
  try {
    const std::string dir = argv[1];
    const tools::PublishedData data = tools::load_published(argc == 3 ? argv[2] : "data/published");
    std::vector<tools::ChemModel> models = tools::shipped_models(data);
    models.push_back(tools::water_free_butane(data));
    models.push_back(tools::water_nacl_mse(data));
    models.push_back(tools::water_hexane(data));
    models.push_back(tools::water_hexane_mse(data));
    models.push_back(tools::water_a_to_b());
    for (const tools::ChemModel& m : models) {
      for (const auto& [ext, text] :
           {std::pair{std::string(".dbs"), tools::write_model(tools::build_model(m)).text()},
            std::pair{std::string(".lst"), tools::listing(m, tools::generate(m))}}) {
        const std::string path = dir + "/" + m.name + ext;
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
          std::cerr << "modelgen: cannot write " << path << "\n";
          return 1;
        }
      }
      std::cout << m.name << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "modelgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
