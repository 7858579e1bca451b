#pragma once
// The integer width/height pair of the UI graphics layer, used for sizes and offsets.

#include <cstdint>

class CDimension {
public:
    CDimension() = default;
    CDimension(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    void setSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    bool operator==(const CDimension& other) const = default;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
