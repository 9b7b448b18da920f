// The engine's two entry points: the model load (EQINIT) and one state point (EQCALC). This
// file defines nothing else, so that a test program can replace both at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/fstring.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "functions/enthalpy_slopes.hpp"
#include "modelfile/readdb.hpp"
#include "services/fatal.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"
#include "thermo/params.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "thermo/temperature_reuse.hpp"

namespace elec {

namespace {

// Stops the run when the caller's array ARG holds fewer than NEED entries: the engine would
// otherwise write past it.
template <class T>
void need(std::string_view routine, std::string_view arg, const base::ArrayRef<T, 1>& a, long long need) {
  if (need > 0 && static_cast<long long>(a.size()) < need)
    FTNSTOP(std::string(routine) + ":  the argument " + std::string(arg) + " holds " +
            std::to_string(a.size()) + " entries, " + std::to_string(need) + " are written");
}
template <class T>
void need2(std::string_view routine, std::string_view arg, const base::ArrayRef<T, 2>& a, long long cols) {
  if (cols > 0 && (a.extent(1) < 10 || a.extent(2) < cols))
    FTNSTOP(std::string(routine) + ":  the argument " + std::string(arg) + " holds " +
            std::to_string(a.extent(1)) + " x " + std::to_string(a.extent(2)) + " entries, 10 x " +
            std::to_string(cols) + " are written");
}

// Whether the n values from p are all finite, without a branch per value: x * 0 is a zero for
// a finite x and NaN for an infinite or NaN one, and a sum of zeros stays a zero.
bool all_finite(const double* p, long long n) {
  double s[4] = {0.0, 0.0, 0.0, 0.0};
  long long i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) s[k] += p[i + k] * 0.0;
  for (; i < n; ++i) s[0] += p[i] * 0.0;
  return s[0] + s[1] + s[2] + s[3] == 0.0;
}

// A result that is not finite is no result: a call whose solved point (STREAM, Y, ACT, SCALE)
// holds one fails instead of returning IERR 0 (IERR 3, an entry in the error list, STREAM
// zeroed). Whatever the status, no entry of STREAM, Y, ACT, SCALE or G is left infinite or NaN
// (such entries become 0); G, taken at the caller's temperature and pressure rather than from
// the solved point, has its non-finite entries zeroed without failing the call.
void finite_results(int ifunc, base::ArrayRef<double, 1> stream, base::ArrayRef<double, 1> y,
                    base::ArrayRef<double, 1> act, base::ArrayRef<double, 1> scale, base::ArrayRef<double, 1> g,
                    int& ierr) {
  const long long nu = data::CSOL2A.NU;
  const long long lengths[5] = {std::min<long long>(stream.size(), 4LL * data::PROBQO.MAXINP + 130),
                                std::min<long long>(y.size(), 2LL * (data::PROBQO.MAXSPE + 5)),
                                std::min<long long>(act.size(), nu),
                                std::min<long long>(scale.size(), std::max(0, modelfile::control_item(25))),
                                std::min<long long>(g.size(), nu)};
  base::ArrayRef<double, 1>* vectors[5] = {&stream, &y, &act, &scale, &g};
  bool finite = true;
  for (int v = 0; v < 5; ++v) {
    if (all_finite(vectors[v]->data(), lengths[v])) continue;
    for (long long i = 1; i <= lengths[v]; ++i)
      if (!std::isfinite((*vectors[v])(i))) {
        if (v < 4) finite = false;
        (*vectors[v])(i) = 0.0;
      }
  }
  if (finite || ierr != 0) return;
  ierr = 3;
  engine::error_list_entry("THE EQUILIBRIUM COMPUTATION GAVE A RESULT THAT IS NOT FINITE.", ifunc,
                           engine::ListedAs::Failed);
  for (long long i = 1; i <= lengths[0]; ++i) stream(i) = 0.0;
}

// TEXT as lines of the message file, each behind one blank, cut to the stream's line length.
void message_file_text(const std::string& text) {
  constexpr std::size_t width = base::C256::length - 1;
  base::C256 line;
  for (std::size_t at = 0; at < text.size(); at += width) {
    line = " " + text.substr(at, width);
    OUEWRITER(data::CSERVS.IOUTAG, base::ArrayRef<base::C256, 1>(&line, 1), 1);
  }
}

// Whether the engine's storage holds a model: the last read succeeded and the storage it filled
// is still there (a storage step since then leaves blank species names).
bool model_in_storage() {
  const auto& names = data::CSOL2J.VNAME;
  return modelfile::model_loaded() && data::CSOL2A.NU >= 1 && names.allocated() && names.size() >= 1 &&
         base::len_trim(names(1).view()) > 0;
}

// Function 16 asks for the inflow at which its solid (the species numbered by SPEC1) starts to
// form: a solid that the call keeps out, by its flag in ISOL or by SPEC3 (-2 or -3: no solids),
// has no such point.
bool flagged_out_precipitate(int ifunc, double spec1, double spec3, base::ArrayRef<int, 1> isol) {
  if (ifunc != 16 || !(std::abs(spec1) < 2147483647.0)) return false;
  const int k = static_cast<int>(spec1);
  const auto& e = data::CSOL2E;
  if (k < 1 || k > data::CSOL2A.NU || !e.IPPT.allocated() || !e.IDOT.allocated() || k > e.IPPT.size() ||
      k > e.IDOT.size() || !(e.IPPT(k) > 0 || e.IDOT(k) > 0))
    return false;
  return isol(k) == 1 || std::abs(spec3 + 2.0) <= 0.01 || std::abs(spec3 + 3.0) <= 0.01;
}

}  // namespace

void EQINIT(std::string_view NAME, int& NI, base::ArrayRef<base::C16, 1> INNAM, int& NU,
            base::ArrayRef<base::C16, 1> SPNAM, int& N3, base::ArrayRef<base::C16, 1> NAM3,
            base::ArrayRef<int, 1> ITYPE, base::ArrayRef<double, 1> ZCHG,
            base::ArrayRef<int, 1> IGC, base::ArrayRef<int, 2> ICI, base::ArrayRef<double, 2> CI,
            base::ArrayRef<int, 2> ICS, base::ArrayRef<double, 2> CS) {
  // The engine's arrays exist only after the storage step: without it every write below would
  // go to storage that is not there.
  if (!data::storage_state_kept())
    FTNSTOP("eqinit:  the engine storage does not exist: the storage step ALLELEC(0) must run before EQINIT");
  // A model load starts from the state the storage step left: nothing of an earlier model, an
  // earlier call or a failed one stays behind to change what this model gives.
  data::restore_storage_state();
  stdstate_reuse::forget();
  enthalpy_slopes::forget();
  FORGET_CLEARED_VALUES();
  auto& sv = data::CSERVS;
  auto& c = data::CTRA2A;
  sv.ICMODE = 8;
  const int iprout = sv.IPROUE, itrace = sv.ITRACE;
  INITIA();
  sv.IPROUE = iprout;
  sv.ITRACE = itrace;

  // The model name left-adjusted and trimmed.
  std::string name(NAME);
  int len = 0;
  if (!name.empty()) UTCVCH(std::span<char>(name.data(), name.size()), len);
  if (len <= 0) len = static_cast<int>(base::len_trim(NAME));
  name.resize(static_cast<std::size_t>(std::max(len, 0)));
  if (base::len_trim(name) == 0) name.clear();

  std::string dbs = name + ".dbs";
  if (dbs.size() > 300) dbs.resize(300);
  SYLOWR(std::span<char>(dbs.data(), dbs.size()));
  data::CSOLRD.DBSFIL = dbs;

  // The message file, named after the model with its case kept.
  FICLOS(sv.IOUEUN);
  int ierr = 0;
  FIOPEN(sv.IOUEUN, name + ".oue", "UNKNOWN", 1, ierr);

  // Sections of the stream vector, from the input-species maximum.
  const int M = data::PROBQO.MAXINP;
  const int igc[12] = {0,          M,          M + 20,     2 * M + 20, 2 * M + 40,  3 * M + 40,
                       3 * M + 60, 4 * M + 60, 0,          4 * M + 80, 4 * M + 100, 4 * M + 130};
  // A host may set the section maximum below the 12 sections written here: the list it made
  // is released and made again with room for them.
  if (c.IGC.allocated() && c.IGC.size() < 12) c.IGC.deallocate();
  if (!c.IGC.allocated()) c.IGC.allocate(std::max(12, data::PROBQO.MAXIGC));
  need("eqinit", "ISECT", IGC, 12);
  for (int k = 1; k <= 12; ++k) {
    c.IGC(k) = igc[k - 1];
    IGC(k) = igc[k - 1];
  }

  c.NSPPT = 1;
  sv.IPROUE = 0;
  sv.IPRTRM = 0;
  sv.IPRBOU = 0;
  c.LCFILO = 17;
  sv.IBOUUN = 17;
  data::CENGIN.IBLKMS = 0;
  data::CENGIN.NALSLD = 0;
  // The message services' record outlives a model load: the count of numbered messages and the
  // message saved for the host start afresh with the model.
  sv.NPRFER = 0;
  sv.MSGSAV_CODE = 0;

  READDB(0, ierr);
  if (ierr != 0) {
    // No model is loaded: the caller gets no species (NI = NU = 0), and the reader's own
    // message (file, line, cause) goes to the message file, whatever the print switches say,
    // and to standard error, where a program that tests only NU still sees why.
    const std::string heading =
        "*** ERROR: the chemistry model \"" + std::string(data::CSOLRD.DBSFIL.trimmed()) + "\" could not be read:";
    message_file_text(heading);
    message_file_text(modelfile::read_failure());
    base::units().flush(sv.IOUEUN);
    std::fprintf(stderr, " %s %s\n", heading.c_str(), modelfile::read_failure().c_str());
    std::fflush(stderr);
    NI = 0;
    NU = 0;
    N3 = 0;
    return;
  }

  const auto& a = data::CSOL2A;
  const int ni = a.NI, nu = a.NU;
  const int nsc = std::max(0, modelfile::control_item(25));
  need("eqinit", "INNAMES", INNAM, ni);
  need("eqinit", "SPNAMES", SPNAM, nu);
  need("eqinit", "SCNAMES", NAM3, nsc);
  need("eqinit", "ITYPE", ITYPE, nu);
  need("eqinit", "ZCHG", ZCHG, nu);
  need2("eqinit", "ICOMPIN", ICI, ni);
  need2("eqinit", "COMPIN", CI, ni);
  need2("eqinit", "ICOMPSP", ICS, nu);
  need2("eqinit", "COMPSP", CS, nu);

  NI = ni;
  for (int i = 1; i <= ni; ++i) {
    INNAM(i) = data::CSOL2J.SPNAME(i);
    for (int k = 1; k <= 10; ++k) {
      ICI(k, i) = a.NICOMP(k, i);
      CI(k, i) = a.CIROMP(k, i);
    }
  }
  NU = nu;
  for (int i = 1; i <= nu; ++i) {
    SPNAM(i) = data::CSOL2J.VNAME(i);
    for (int k = 1; k <= 10; ++k) {
      ICS(k, i) = a.NCOMP(k, i);
      CS(k, i) = a.CROMP(k, i);
    }
  }
  N3 = nsc;
  for (int i = 1; i <= nsc; ++i) NAM3(i) = data::CSOL24B.SCLNAM(i);
  for (int i = 1; i <= nu; ++i) {
    ZCHG(i) = data::CSOL2F.ZERM(i);
    int type = 0, nlen = 0;
    SPETYP(data::CSOL2J.VNAME(i).view(), type, nlen);
    ITYPE(i) = type;
  }
}

void EQCALC(int IFUNC, int INIT, double TC, double P, base::ArrayRef<double, 1> FIN, double& S1,
            double& S2, double S3, base::ArrayRef<int, 1> ISOL, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, base::ArrayRef<double, 1> ACT,
            base::ArrayRef<double, 1> SCALE, base::ArrayRef<double, 1> GIBBS, int& IERR) {
  auto& sv = data::CSERVS;
  auto& e = data::CENGIN;
  // Without a model (no EQINIT yet, or its model could not be read) the model's counts are
  // those of the storage step, not of any model: the call is refused before they are read.
  if (!model_in_storage()) {
    IERR = 108;
    engine::error_list_entry("No Chemistry Model is loaded (EQINIT)", IFUNC);
    for (base::ArrayRef<double, 1>* v : {&STREAM, &ACT, &GIBBS})
      for (long long k = 1; k <= v->size(); ++k) (*v)(k) = 0.0;
    return;
  }
  const int nu = data::CSOL2A.NU;
  // Every entry the engine writes must fit the caller's arrays.
  need("eqcalc", "FIN", FIN, data::CSOL2A.NI);
  need("eqcalc", "ISOLID", ISOL, nu);
  need("eqcalc", "STREAM", STREAM, 4LL * data::PROBQO.MAXINP + 130);
  need("eqcalc", "Y", SPVEC, 2LL * (data::PROBQO.MAXSPE + 5));
  need("eqcalc", "ACT", ACT, nu);
  need("eqcalc", "SCALE", SCALE, std::max(0, modelfile::control_item(25)));
  need("eqcalc", "G", GIBBS, nu);

  const int iprout = sv.IPROUE;
  sv.IPROUE = 0;
  sv.IPRTRM = 0;
  sv.IPRBOU = 0;
  e.NITCUM = 0;
  // The standard states of earlier solves at the same state, and the parameters kept per
  // temperature, serve this point too.
  stdstate_reuse::begin_point();
  temperature_reuse::begin_point();
  environment_per_call::begin();
  // The enthalpy derivatives of an earlier call (and its evaluations whose stepped states are
  // not formed yet) are not this call's: its Jacobian reads only its own.
  enthalpy_slopes::forget();
  struct PointEnd {
    ~PointEnd() {
      stdstate_reuse::end_point(), temperature_reuse::end_point();
      environment_per_call::end();
      engine::zeroed_species_vector = nullptr;
    }
  } point_end;
  FRESET();
  reset_call_start();
  clear_start_values();
  engine::zeroed_species_vector = nullptr;
  if (INIT == 0) {
    data::CTRA2A.NINIT = 0;
    STRZER(SPVEC);
    // Entries 1..2(S + 5) are zeros now (the size is checked above); STRSOL writes only zeros.
    if (solve_memory::enabled()) engine::zeroed_species_vector = SPVEC.data();
  }
  STRSOL(ISOL, SPVEC);
  if (INIT > 0) STRINI(SPVEC);
  engine::singular_temperature = 0.0;
  engine::negative_slope_temperature = 0.0;
  // The stream's entries that the engine writes.
  const long long stream_len = std::min<long long>(STREAM.size(), 4LL * data::PROBQO.MAXINP + 130);
  // Whether the failure of the call is in the error list already (EQUIL writes it).
  bool failure_listed = true;
  if (flagged_out_precipitate(IFUNC, S1, S3, ISOL)) {
    IERR = 109;
    engine::error_list_entry("The Solid of a Precipitation Point is flagged out", IFUNC);
    for (long long k = 1; k <= stream_len; ++k) STREAM(k) = 0.0;
  } else {
    try {
      EQUIL(IFUNC, TC, P, FIN, S1, S2, S3, STREAM, SPVEC, SCALE, IERR);
    } catch (const SingularTemperature& stop) {
      // Met outside a point's solve (which fails the point itself): the call fails.
      IERR = 3;
      failure_listed = false;
      engine::singular_temperature = stop.temperature();
      for (long long k = 1; k <= stream_len; ++k) STREAM(k) = 0.0;
    }
  }
  // A call that failed where the model's temperature functions have no value says so: at the
  // caller's own temperature no other state can be found. The pole itself comes first; a state
  // beside it where the Debye-Hueckel slope is not positive is the other reason. The call's
  // failure entry names it (one entry a failed call).
  if (IERR == 3) {
    const bool pole = engine::singular_temperature > 0.0;
    const double t = pole ? engine::singular_temperature : engine::negative_slope_temperature;
    if (t > 0.0) {
      char text[160];
      std::snprintf(text, sizeof text, "THE MODEL HAS NO VALUE AT %.6g K: %s", t,
                    pole ? "A SINGULAR POINT OF THE PITZER TEMPERATURE FUNCTIONS."
                         : "THE PITZER DEBYE-HUECKEL SLOPE IS NOT POSITIVE THERE.");
      if (failure_listed) engine::error_list_cause(text);
      else engine::error_list_entry(text, IFUNC, engine::ListedAs::Failed);
    }
  }
  // A refused call solves nothing: its activities are zero, as its stream is.
  if (IERR >= 101 && IERR <= 109) {
    for (int i = 1; i <= nu; ++i) ACT(i) = 0.0;
  } else {
    STRACT(ACT);
  }
  // Gibbs energies only at a physical state: a refused temperature gives zeros, not NaN.
  if (std::isfinite(TC) && std::isfinite(P) && TC > -273.15) {
    STRGIB(TC, P, GIBBS);
  } else {
    for (int i = 1; i <= nu; ++i) GIBBS(i) = 0.0;
  }
  finite_results(IFUNC, STREAM, SPVEC, ACT, SCALE, GIBBS, IERR);
  ++e.NCALLS;
  e.NITTOT += e.NITCUM;
  sv.IPROUE = iprout;
}

}  // namespace elec
