/*
 * Hands out pseudo-random numbers from 0 to 2^30 - 1, in the same sequence on every run because
 * the seed is fixed. A draw holds the lock while it seeds the state if needed and refills the
 * buffer once its 100 usable values are gone. Each refill starts from the state the last one left.
 */
#include "obfuscation_random.h"

#include <mutex>

namespace {

constexpr int KK = 100;        // the long lag
constexpr int LL = 37;         // the short lag
constexpr long MM = 1L << 30;  // the modulus
constexpr int QUALITY = 1009;  // values per refill; the first KK are handed out
constexpr long SEED = 314159;

// The mask wraps a negative difference into range: 3 - 5 gives 1073741822.
long mod_diff(long x, long y) { return (x - y) & (MM - 1); }

struct generator {
  long state[KK];
  long buffer[QUALITY];
  int next = KK;  // all handed out: refill on the next draw
  bool started = false;

  void fill(long *values, int count) {
    int i, j;
    for (j = 0; j < KK; ++j) values[j] = state[j];
    for (; j < count; ++j) values[j] = mod_diff(values[j - KK], values[j - LL]);
    // Runs the recurrence on past count, so the next fill continues where this one ended.
    for (i = 0; i < LL; ++i, ++j) state[i] = mod_diff(values[j - KK], values[j - LL]);
    for (; i < KK; ++i, ++j) state[i] = mod_diff(values[j - KK], state[i - LL]);
  }

  void start(long seed) {
    constexpr int TT = 70;
    long x[KK + KK - 1];
    long ss = (seed + 2) & (MM - 2);
    for (int j = 0; j < KK; ++j) {
      x[j] = ss;
      ss <<= 1;
      if (ss >= MM) ss -= MM - 2;
    }
    // Every entry is even until here; this makes x[1] the only odd one.
    x[1]++;
    ss = seed & (MM - 1);
    for (int t = TT - 1; t;) {
      for (int j = KK - 1; j > 0; --j) x[j + j] = x[j], x[j + j - 1] = 0;
      for (int j = KK + KK - 2; j >= KK; --j) {
        x[j - (KK - LL)] = mod_diff(x[j - (KK - LL)], x[j]);
        x[j - KK] = mod_diff(x[j - KK], x[j]);
      }
      if (ss & 1) {  // multiply by z: shift the buffer cyclically
        for (int j = KK; j > 0; --j) x[j] = x[j - 1];
        x[0] = x[KK];
        x[LL] = mod_diff(x[LL], x[KK]);
      }
      // The 19 bits of SEED take one pass each, then t counts down 69 more.
      if (ss)
        ss >>= 1;
      else
        --t;
    }
    int j;
    for (j = 0; j < LL; ++j) state[j + KK - LL] = x[j];
    for (; j < KK; ++j) state[j - LL] = x[j];
    for (j = 0; j < 10; ++j) fill(x, KK + KK - 1);
    started = true;
  }

  long draw() {
    if (!started) start(SEED);
    if (next >= KK) {
      fill(buffer, QUALITY);
      next = 0;
    }
    return buffer[next++];
  }
};

std::mutex generator_lock;
generator shared_generator;

}  // namespace

long obfuscation_random_next() {
  std::lock_guard<std::mutex> hold(generator_lock);
  return shared_generator.draw();
}
