#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace kaltor::bench {

// Deterministic random choices. Only the raw engine output is used (its sequence is fixed by
// the language), so a seed gives the same application with every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  // Seeds a generator of its own for one part of the application.
  static Rng forPart(std::uint64_t seed, std::uint64_t part) {
    return Rng(seed * 0x9E3779B97F4A7C15ull + part * 0xBF58476D1CE4E5B9ull + 1);
  }

  std::uint64_t next() { return engine_(); }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [low, high].
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(double p) { return unit() < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[next() % items.size()];
  }
  std::string_view pick(std::initializer_list<std::string_view> items) {
    return items.begin()[next() % items.size()];
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace kaltor::bench
