#pragma once

namespace quillora::host {

// With a software OpenGL renderer (a virtual machine, a remote desktop, no GPU
// driver), WebKit's GPU painting runs on the processor at many times the cost
// of its CPU painting: in this program each keystroke's repaint then takes
// longer than a frame. Asks WebKit for CPU painting in that case only, unless
// WEBKIT_SKIA_ENABLE_CPU_RENDERING is already set. Call before WebKit starts.
void prefer_cpu_painting_on_software_renderer();

}  // namespace quillora::host
