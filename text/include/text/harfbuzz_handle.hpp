#pragma once
// Shared references to HarfBuzz objects: copying takes a reference, destruction drops one.

#include <hb.h>

#include <utility>

namespace text {

template <class T, T* (*Reference)(T*), void (*Destroy)(T*)>
class HbHandle {
  public:
    HbHandle() = default;
    // Takes over one reference that the caller owns.
    explicit HbHandle(T* adopted) : object_(adopted) {}
    HbHandle(const HbHandle& other) : object_(other.object_ ? Reference(other.object_) : nullptr) {}
    HbHandle(HbHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    HbHandle& operator=(HbHandle other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~HbHandle() {
        if (object_) Destroy(object_);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

using HbBlob = HbHandle<hb_blob_t, hb_blob_reference, hb_blob_destroy>;
using HbFace = HbHandle<hb_face_t, hb_face_reference, hb_face_destroy>;
using HbFont = HbHandle<hb_font_t, hb_font_reference, hb_font_destroy>;

}  // namespace text
