/*
 * Decides at start-up whether WebKit should be told to paint on the CPU, by asking EGL which kind
 * of device backs the default display. Any step of the probe that fails counts as "not software",
 * so the environment is then left as it was.
 */
#include "software_rendering.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <glib.h>

#include <string_view>

namespace quillora::host {

namespace {

// EGL_MESA_device_software marks the display's device as a software renderer.
bool renders_in_software() {
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
  const auto query_display =
      reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
  // Both entry points are extensions looked up at run time; if either is null the probe answers
  // false.
  const auto query_device =
      reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  bool software = false;
  if (query_display && query_device && query_display(display, EGL_DEVICE_EXT, &device) && device != 0) {
    const char* extensions = query_device(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
    software = extensions && std::string_view(extensions).find("EGL_MESA_device_software") != std::string_view::npos;
  }
  // The extension string belongs to EGL, so it is searched before the display is terminated.
  eglTerminate(display);
  return software;
}

}  // namespace

void prefer_cpu_painting_on_software_renderer() {
  constexpr const char* kVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  // The variable is tested first, so a value already set, even an empty one, also spares the EGL
  // start-up.
  if (g_getenv(kVariable) == nullptr && renders_in_software()) g_setenv(kVariable, "1", FALSE);
}

}  // namespace quillora::host
