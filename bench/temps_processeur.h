// The time the measures take: the processor time of the calling thread, and
// the median of several runs.
#pragma once

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace korv::mesure {

inline double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median of several runs of f, in milliseconds.
inline double Mediane(int essais, const std::function<void()>& f) {
  std::vector<double> durees;
  for (int i = 0; i < essais; ++i) {
    const double t0 = TempsProcesseur();
    f();
    durees.push_back((TempsProcesseur() - t0) * 1e3);
  }
  std::nth_element(durees.begin(), durees.begin() + essais / 2, durees.end());
  return durees[static_cast<std::size_t>(essais / 2)];
}

}  // namespace korv::mesure
