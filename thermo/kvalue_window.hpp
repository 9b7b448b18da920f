// The count of model reads that the K-value window of QOKCALC (thermo/kvalues.cpp) compares
// with the count it saw when it formed its ln K values: those belong to the model that formed
// them and are taken again only while the count stands. The model reader adds one for every
// model it reads; the count lives in this header so that the reader links without the K-value
// routines.
#pragma once

namespace elec {

inline unsigned& window_model_reads() {
  static unsigned n = 0;
  return n;
}

// The name of the contents of QOKCALC's linearisation window: a new name at every refresh of
// it (KValueState::put_back brings back the name of the window it puts back), so that ln K
// read from the window at a state can be told apart from what the window that stands gives
// there. Read on every property evaluation, it is kept here where the read is inlined.
inline unsigned kvalue_window_current = 0;
inline unsigned kvalue_window_id() { return kvalue_window_current; }

}  // namespace elec
