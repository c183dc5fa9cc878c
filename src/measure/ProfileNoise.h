#pragma once

#include <cstdint>
#include <span>

namespace measure {

// The noise of one column of `profile`, in profile counts, from the median of the second
// differences, which the smooth lines hardly touch: white noise of σ gives second differences
// of σ·√6. `profile` must hold at least three columns.
double columnNoiseCounts(std::span<const std::int32_t> profile);

} // namespace measure
