// Numbers of named species and reactions in a model description that tools/model_builder wrote
// (1-based, as the model file numbers them; 0 when the description has no such entry).
#pragma once

#include <cstddef>
#include <string>

#include "tools/dbs_writer.hpp"

namespace species_lookup {

template <typename Entries>
int number_of(const Entries& entries, const std::string& name) {
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (entries[k].name == name) return static_cast<int>(k) + 1;
  return 0;
}

inline int species_number(const tools::ModelSpec& s, const std::string& name) { return number_of(s.species, name); }
inline int reaction_number(const tools::ModelSpec& s, const std::string& name) { return number_of(s.reactions, name); }

}  // namespace species_lookup
