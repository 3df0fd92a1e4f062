// Reading back what the renderer drew.
#pragma once

#include <string>

namespace eng {

// Reads the bound read framebuffer (width × height, rows from the bottom as GL keeps them)
// and writes it as a PNG, top row first. False, with one line on standard error, on a fault.
bool SaveFramebufferPng(int width, int height, const std::string& path);

}  // namespace eng
