#include "fx/renderer_facts.h"

#include <array>

#include "gl/gl.h"

namespace fx {
namespace {

// Renderers that rasterise on the CPU, by a part of their GL_RENDERER text: Mesa's llvmpipe and
// softpipe, SwiftShader, Apple's software renderer and WARP (behind Mesa's D3D12 driver).
constexpr std::array<std::string_view, 5> kSoftwareRasterisers = {
    "llvmpipe", "softpipe", "SwiftShader", "Apple Software Renderer", "Microsoft Basic Render Driver"};

// Either one lets GL_COMPLETION_STATUS_KHR (the same value as its ARB name) be asked. Their
// glMaxShaderCompilerThreadsKHR is left to the host: it sets the whole context, and its initial
// value lets the driver use the threads it has.
constexpr std::array<std::string_view, 2> kPollableLinkExtensions = {"GL_KHR_parallel_shader_compile",
                                                                     "GL_ARB_parallel_shader_compile"};

bool PollsLinks() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (extension == nullptr) continue;
    const std::string_view name(reinterpret_cast<const char*>(extension));
    for (std::string_view pollable : kPollableLinkExtensions) {
      if (name == pollable) return true;
    }
  }
  return false;
}

}  // namespace

RendererFacts ReadRendererFacts() {
  const GLubyte* renderer = glGetString(GL_RENDERER);
  RendererFacts facts;
  facts.softwareRasteriser =
      renderer != nullptr && IsSoftwareRasteriser(reinterpret_cast<const char*>(renderer));
  facts.pollsLinks = PollsLinks();
  return facts;
}

bool IsSoftwareRasteriser(std::string_view renderer) {
  for (std::string_view name : kSoftwareRasterisers) {
    if (renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace fx
