// The banner that opens the main results report, and the console heading writer that sends
// the stored title lines.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/streams.hpp"
#include "services/system.hpp"

namespace elec {

void ELHEAD() {
  const auto& s = data::CSERVS;
  const auto& e = data::CENGIN;
  const bool file = s.IPROUE != 0, console = s.IPRTRM != 0;
  base::FString<80> date, dbver, pver, pbuild, btime;
  // Fills five texts, of which only the program version and the date go into the banner. The
  // banner is held in 80 characters.
  DATEVERS(date.span(), dbver.span(), pver.span(), pbuild.span(), btime.span());
  base::FString<80> banner(std::string("QOR KALVETRONIX........VERSION ") + std::string(pver.trimmed()) + " (" +
                           std::string(base::trim(date.view())) + ")");
  const std::string text(banner.trimmed());
  const std::string feed(e.PAGEFD.view());

  std::vector<std::string> lines;
  // The file gets a page feed only when ICASE is 0, while the console copy starts with one for
  // every case.
  if (e.ICASE == 0) lines.push_back(feed);
  lines.push_back("\r\n " + text);
  if (file) report::to_file(lines);
  if (console) report::to_console(feed + "\r\n" + text);

  const auto& titles = data::CSOL8B.RNTITL;
  // The stated title count is held to the storage, so a count that is too large, or a missing
  // array, can't lead to a read past the end. The model titles below follow the same rule.
  const int nt = std::min<int>(e.NRNTIT, titles.allocated() ? static_cast<int>(titles.size()) : 0);
  for (int t = 1; t <= nt; ++t) {
    const std::string head(titles(t).view().substr(0, 72));
    if (file) report::to_file({" " + head});
    if (console) report::to_console("\t" + head);
  }

  const auto& model = data::CSOL8B.MODTITLE;
  const int nm = std::min<int>(data::CSOLRD.NMODTITLE, model.allocated() ? static_cast<int>(model.size()) : 0);
  if (e.MODT != 0 && nm > 0) {
    if (file) report::to_file({"\r\n MODEL:"});
    if (console) report::to_console("\r\n\tMODEL:");
    for (int t = 1; t <= nm; ++t) {
      if (file) report::to_file({model(t).str()});
      if (console) report::to_console(model(t).view());
    }
  }

  const std::string pad(22, ' ');
  if (file) report::to_file({"", "", pad + "KALVETRONIX SUMMARY OF RESULTS", pad + "==============================", "", ""});
  if (console) report::to_console("\r\n\r\nKalvetronix Summary of Results\r\n");
}

// Prints the first N lines that the caller has placed in TITLIN. The console switch is not tested
// here, so the caller must do it, as the diffusivity heading does. An N beyond the store is cut to
// its size, and zero, a negative N or a missing store prints nothing.
void WRLINE1(int N) {
  auto& store = data::CENGIN.TITLIN;
  if (N <= 0 || !store.allocated()) return;
  const int n = std::min<int>(N, static_cast<int>(store.size()));
  for (int i = 1; i <= n; ++i) report::to_console(store(i).view());
}

}  // namespace elec
