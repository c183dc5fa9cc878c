#include "MeasurementLog.h"

namespace measure {

void MeasurementLog::remove(std::size_t index) {
    if (index < rows_.size()) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

} // namespace measure
