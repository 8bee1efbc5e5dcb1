// The yardstick for the batch throughput of quembrel-calc: a plain C program
// that reads the same lines of six tab-separated numbers with strtod, computes
// the four quantities in double and writes them with printf("%.2f"), through
// ordinary stdio buffering. It checks its input as far as strtod allows and
// writes "error" for a line it cannot read, so that both programs do the same
// kind of work per line.
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main() {
  char* line = nullptr;
  std::size_t capacity = 0;
  bool any_failed = false;
  while (getline(&line, &capacity, stdin) >= 0) {
    double v[6];
    const char* p = line;
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
      char* end;
      v[i] = std::strtod(p, &end);
      ok = end != p && (i == 5 || *end == '\t');
      p = i == 5 ? end : end + 1;
    }
    if (ok) {
      if (*p == '\r') ++p;
      ok = *p == '\n' || *p == '\0';
    }
    if (!ok) {
      std::fputs("error\n", stdout);
      any_failed = true;
      continue;
    }
    const double m = v[0], fc = v[1], Em1 = v[2], Eo = v[3], q = v[4], In = v[5];
    const double Rn = Eo / In;
    const double L1 = (Em1 / Eo) * (Rn / (m * fc)) * 1e6;
    const double C1 = (q + 1) / (m * m * fc * fc * L1) * 1e6;
    const double Ff = 1 / std::sqrt(L1 * C1) * 1000;
    std::printf("%.2f\t%.2f\t%.2f\t%.2f\n", Rn, L1, C1, Ff);
  }
  std::free(line);
  if (std::fflush(stdout) != 0 || std::ferror(stdin)) return 2;
  return any_failed ? 1 : 0;
}
