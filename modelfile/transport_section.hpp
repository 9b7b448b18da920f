// The transport-property section of a mixed-solvent model (framework 1): the data of the
// mixed-solvent transport models, read into the transport arrays of TRANS00 and TRANS01.
#pragma once

#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "modelfile/dbs_input.hpp"

namespace modelfile {

// The section's counts, from control items 82 to 95, 110, 111, 112, 113, 116 and 117 in that
// order; a count of 0 or less means that its block is absent.
struct TransportCounts {
  int NTR = 0;     // transport solvents
  int NPR = 0;     // solvent pairs
  int NTS = 0;     // solvent triples
  int NSC = 0;     // limiting-table points (coefficient, species, solvent)
  int NSS = 0;     // limiting-table point counts and extrapolation coefficients
  int NS0 = 0;     // size parameters
  int NLN = 0;     // constituents of the limiting set
  int NLK = 0;     // constituent counts of the limiting set
  int NBINTB = 0;  // conductivity pair list
  int NVP = 0;     // viscosity B coefficients
  int NVN = 0;     // constituents of the viscosity set
  int NVK = 0;     // constituent counts of the viscosity set
  int NVSCTB = 0;  // viscosity pair list
  int NDS = 0;     // self-diffusivity pair parameters
  int XTD = 0;     // extended solvent data (thermal conductivity, surface tension) when above 0
  int NTP = 0;     // thermal-conductivity coefficients
  int NTHCTB = 0;  // thermal-conductivity pair list
  int NSURTB = 0;  // surface-tension pair list
  int IFM = 0;     // interfacial-tension values per solvent pair: 2 or 3 (else none)
  int NIFTTB = 0;  // interfacial-tension pair list
};

// The counts of the model read last (control items absent from a short control block are 0; a
// negative item 112 counts as 0).
TransportCounts transport_counts();

// The order in which the exchange sort below leaves n entries with these keys: for i = 1..n,
// for j = i..n, entries i and j are exchanged when key j < key i (entry i re-read after each
// exchange). The result lists the original positions (0-based) in their final order, equal
// keys in the order those quadratic passes leave them (not a stable order), in O(n log n).
std::vector<int> exchange_sort_order(const std::vector<long long>& keys);

// Orders the first n entries of a pair list (KEY(1..5, e), VAL(e)) like two exchange passes:
// the first by key1 = K1 x 10000 + K2, the second, among entries of equal key1, by
// key2 = K3 x 1000000 + K4 x 100 + K5. The keys are formed in 64 bits.
void sort_pair_list(base::Array<int, 2>& KEY, base::Array<double, 1>& VAL, int n);

}  // namespace modelfile

namespace elec {

// Reads the transport-property section from the model file (positioned at its first header
// line) into TRANS00 and TRANS01, then sets the phase type of the NU model species VNAME and
// copies the limiting set of every ion into the viscosity set. Creates the transport arrays
// when they do not exist and creates them again when they are smaller than this model needs.
// Bad records, indices outside their tables and a solvent count above the solvent capacity
// refuse the file (DbsError naming file, line and section).
void GETTRPRP(modelfile::DbsInput& IN, int NU, const base::Array<base::C16, 1>& VNAME,
              const modelfile::TransportCounts& N);

}  // namespace elec
