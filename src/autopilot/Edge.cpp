#include "autopilot/Edge.h"

namespace autopilot {

int EdgeConflictTicks(const TEdge& e, const TTrack& tr, bool& near) {
  if (tr.Until <= e.W0 || tr.From > e.W1 || tr.S.empty()) return 0;
  const std::int32_t first = std::max(e.W0, tr.From);
  if (first >= tr.Until) return 0;
  std::size_t i = tr.IndexAt(first);
  const TSample& o = tr.S[i];
  // Too far apart to meet within the cell: nothing to look at closely.
  const int steps = (e.W1 - first) / tr.Period + 1;
  const int mx = steps * StepX, my = steps * StepY, mf = steps * 100;
  const int cminx = std::min(e.C[0].X, e.C[10].X), cmaxx = std::max(e.C[0].X, e.C[10].X);
  const int cminy = std::min(e.C[0].Y, e.C[10].Y), cmaxy = std::max(e.C[0].Y, e.C[10].Y);
  const int cminf = std::min(e.C[0].Feet, e.C[10].Feet), cmaxf = std::max(e.C[0].Feet, e.C[10].Feet);
  if (cminx - (o.X + mx) >= 60 || (o.X - mx) - cmaxx >= 60) return 0;
  if (cminy - (o.Y + my) >= 60 || (o.Y - my) - cmaxy >= 60) return 0;
  if (cminf - (o.Feet + mf) >= 1000 || (o.Feet - mf) - cmaxf >= 1000) return 0;

  // The picture changes only when one of them moves (or the track goes): walk the
  // spans between those ticks, both positions held, each span looked at once.
  const std::int32_t end = std::min(e.W1, tr.Until - 1);
  const std::size_t last = tr.S.size() - 1;
  int j;
  std::int32_t nextE;
  if (first < e.Step1) {
    j = 0;
    nextE = e.Step1;
  } else {
    j = (first - e.Step1) / e.Period + 1;
    if (j >= 10) {
      j = 10;
      nextE = Never;
    } else {
      nextE = e.Step1 + j * e.Period;
    }
  }
  std::int32_t nextT = i < last ? tr.FirstStep + std::int32_t(i) * tr.Period : Never;
  int ticks = 0;
  std::int32_t t = first;
  for (;;) {
    const std::int32_t next = std::min(std::min(nextE, nextT), end + 1);
    if (InConflict(e.C[j], tr.S[i], &near)) ticks += next - t;
    if (next > end) break;
    t = next;
    if (t == nextE) {
      ++j;
      nextE = j < 10 ? nextE + e.Period : Never;
    }
    if (t == nextT) {
      ++i;
      nextT = i < last ? nextT + tr.Period : Never;
    }
  }
  return ticks;
}

}  // namespace autopilot
