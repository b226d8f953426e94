// The values a search of the distribution driver has already computed.
//
// The inversion search asks for the function at both ends of its range first;
// its step search may later land on an end again (a step clipped to the
// range), and when it hands its bracket to the zero finder, the zero finder
// asks again for both ends of that bracket, which are the step search's last
// two points. Within one search only the sought parameter changes, so a value
// is known by its point alone, and a point asked for again gets the value it
// got before: the very same bits a new evaluation would give (the evaluation
// is a pure function of its arguments), without the cost.
//
// The memo keeps the first two points of the search (the range's ends) and
// the last four others; points are compared by their bits, so 0 and -0 (and
// NaNs of different payloads) count as different points.
#ifndef DRAVIC_DRIVER_SEARCH_MEMO_H
#define DRAVIC_DRIVER_SEARCH_MEMO_H

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace dravic {

class SearchMemo {
 public:
  // The value stored for `point`, if it is one of the kept points.
  std::optional<double> find(double point) const noexcept {
    const std::uint64_t key = bits(point);
    for (std::size_t i = 0; i < used_; ++i)
      if (entries_[i].key == key) return entries_[i].value;
    return std::nullopt;
  }

  void store(double point, double value) noexcept {
    std::size_t slot = used_;
    if (used_ < kSlots) {
      ++used_;
    } else {
      // The ends stay; the oldest of the others gives way.
      slot = kEnds + next_;
      next_ = (next_ + 1) % (kSlots - kEnds);
    }
    entries_[slot] = {bits(point), value};
  }

 private:
  static constexpr std::size_t kEnds = 2;
  static constexpr std::size_t kSlots = kEnds + 4;

  struct Entry {
    std::uint64_t key;
    double value;
  };

  static std::uint64_t bits(double v) noexcept {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }

  std::array<Entry, kSlots> entries_{};
  std::size_t used_ = 0;
  std::size_t next_ = 0;  // among the slots after the ends, the oldest
};

}  // namespace dravic

#endif
