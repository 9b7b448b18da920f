/*
 * Prints a module's members by walking the whole table_rows() list and picking the rows that carry
 * its name, so output follows table order and needs no code per module.
 */
#include "data/dump.hpp"

#include <string>

#include "data/table_rows.hpp"

namespace data {

bool dump_module(std::string_view module, int unit) {
  bool found = false;
  ListWriter w(unit);
  for (const Row& r : table_rows()) {
    if (r.module != module) continue;
    // Set on the module's opening row too, so a module without printable members still gives true.
    found = true;
    if (r.kind == RowKind::Module) continue;
    // A member kept for the allocation step alone is not one of the record's dumped members.
    if (module == "CSOL2A" && std::string_view(r.name) == "LSOLVE") continue;
    w.text(std::string(r.name) + ": ");
    // Scalar rows have a null ops and array rows a null write_scalar, so the kind must choose the
    // call.
    if (r.kind == RowKind::Scalar) r.write_scalar(r.member, w);
    else r.ops->write(r.member, w);
    w.end();
  }
  return found;
}

}  // namespace data

namespace elec {

void CSOL3L_DEBUG(int IUNIT) { data::dump_module("CSOL3L", IUNIT); }
void CSOL2A_DEBUG(int IUNIT) { data::dump_module("CSOL2A", IUNIT); }
void CSOL2E_DEBUG(int IUNIT) { data::dump_module("CSOL2E", IUNIT); }
void CSOL2F_DEBUG(int IUNIT) { data::dump_module("CSOL2F", IUNIT); }
void CSOL2J_DEBUG(int IUNIT) { data::dump_module("CSOL2J", IUNIT); }
void CSOL3B_DEBUG(int IUNIT) { data::dump_module("CSOL3B", IUNIT); }
void CTRA2A_DEBUG(int IUNIT) { data::dump_module("CTRA2A", IUNIT); }

}  // namespace elec
