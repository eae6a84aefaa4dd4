// The real device back ends: cameras through libgphoto2 and scanners through SANE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Data/WiaBackend.h"

namespace wia {

// A camera that detection does not find by itself: a driver ("Directory Browse") and a port
// ("disk:/some/folder").
struct CameraPort {
    std::string model;
    std::string port;
};

// Cameras found by libgphoto2's detection, plus `extra`. Keys start at `firstKey`. One device
// thread owns the gphoto2 context and every camera (neither is thread-safe); every call is
// sent to it.
std::shared_ptr<IBackend> MakeGPhotoBackend(std::vector<CameraPort> extra = {}, ItemKey firstKey = 1);
// Scanners: each a device root without children. Keys start at `firstKey`.
std::shared_ptr<IBackend> MakeSaneBackend(ItemKey firstKey = ItemKey(1) << 40);

}  // namespace wia
