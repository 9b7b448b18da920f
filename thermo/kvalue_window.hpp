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

}  // namespace elec
