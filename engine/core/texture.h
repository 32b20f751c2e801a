#pragma once
// A texture made in code: RGBA8 pixels on the CPU (or one coverage byte a pixel, for masks
// such as the font atlas). Shared by reference between materials, UI images and the font
// atlas; the renderer uploads it on first use and again whenever `version` changes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/freed_memory.h"

namespace engine {

struct Texture {
    enum class Filter { Nearest, Linear, Mipmapped };
    enum class Wrap { Repeat, Clamp };
    /// Rgba8: four bytes a pixel. Alpha8: one byte a pixel, its coverage; it draws as white
    /// with that alpha, exactly as an RGBA8 image of white pixels would, at a quarter of the
    /// memory.
    enum class Format { Rgba8, Alpha8 };

    int width = 0;
    int height = 0;
    Format format = Format::Rgba8;
    /// width * height * bytesPerPixel() bytes, first row at the top; read through pixels() when
    /// a generator may still be pending.
    mutable std::vector<uint8_t> rgba;
    Filter filter = Filter::Mipmapped;
    Wrap wrap = Wrap::Repeat;
    uint64_t version = 1;  ///< bump after changing the pixels
    /// For textures only ever drawn by one renderer (the font atlas): once it holds its copy the
    /// pixels here are emptied, so the image is not kept twice.
    bool releaseAfterUpload = false;

    /// Empties the pixels and gives their memory back (clearing alone keeps it reserved).
    void releasePixels() {
        freed_memory::note(rgba.capacity());
        std::vector<uint8_t>().swap(rgba);
    }

    /// Makes the pixels on first use, when set: a run that draws nothing never pays for them.
    mutable std::function<void(Texture&)> generator;

    int bytesPerPixel() const { return format == Format::Alpha8 ? 1 : 4; }
    size_t byteCount() const { return size_t(width) * size_t(height) * size_t(bytesPerPixel()); }

    /// The pixels, made now if they were left to the generator.
    const std::vector<uint8_t>& pixels() const {
        if (generator) {
            auto fill = std::move(generator);
            generator = nullptr;
            fill(const_cast<Texture&>(*this));
        }
        return rgba;
    }

    /// A `w` x `h` texture whose pixels `fill` paints (on white) the first time they are read.
    static std::shared_ptr<Texture> makeLazy(int w, int h, std::function<void(Texture&)> fill) {
        auto t = std::make_shared<Texture>();
        t->width = w;
        t->height = h;
        t->generator = [fill = std::move(fill)](Texture& self) {
            self.rgba.assign(size_t(self.width) * size_t(self.height) * 4, 255);
            fill(self);
        };
        return t;
    }

    static std::shared_ptr<Texture> make(int w, int h) {
        auto t = std::make_shared<Texture>();
        t->width = w;
        t->height = h;
        t->rgba.assign(size_t(w) * size_t(h) * 4, 255);
        return t;
    }
    /// Rgba8 textures only.
    void setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
};

}  // namespace engine
