/*
 * Makes the host's own GL objects and puts the context into the states a frame is tested under.
 * HostObjects supplies the names, SetHostBindings binds most of them along with unusual values,
 * and HostStateRows adds one variation per row through two callbacks, beforeFrame and finalDraw.
 * ResetHostState is the counterpart that undoes them all, so a setting added to a row or to the
 * bindings needs its default there too. All of it acts on the current context.
 */
#include "fxhost/check/host_gl_settings.h"

#include <utility>

namespace fxhost {
namespace {

constexpr const char* kVertexShader = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
constexpr const char* kFragmentShader =
    "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

// Pixel-store settings away from their defaults; none applies to an allocation without data.
const std::vector<std::pair<GLenum, GLint>> kHostPixelStore = {
    {GL_PACK_ALIGNMENT, 2},   {GL_PACK_ROW_LENGTH, 700},  {GL_PACK_SKIP_ROWS, 3},
    {GL_PACK_SKIP_PIXELS, 5}, {GL_UNPACK_ALIGNMENT, 8},   {GL_UNPACK_ROW_LENGTH, 900},
    {GL_UNPACK_SKIP_ROWS, 7}, {GL_UNPACK_SKIP_PIXELS, 9},
};
// GL's initial values, covering the same eight settings as the host's list; a setting added to one
// list belongs in the other as well.
const std::vector<std::pair<GLenum, GLint>> kDefaultPixelStore = {
    {GL_PACK_ALIGNMENT, 4},   {GL_PACK_ROW_LENGTH, 0},   {GL_PACK_SKIP_ROWS, 0},   {GL_PACK_SKIP_PIXELS, 0},
    {GL_UNPACK_ALIGNMENT, 4}, {GL_UNPACK_ROW_LENGTH, 0}, {GL_UNPACK_SKIP_ROWS, 0}, {GL_UNPACK_SKIP_PIXELS, 0},
};

// The compile status is not asked for: a shader that fails to compile makes the link fail, and
// MakeProgram tests that.
GLuint CompiledShader(GLenum stage, const char* text) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// The host's program, which draws nothing the plugin sees: it only has to be current.
GLuint MakeProgram() {
  const GLuint vertex = CompiledShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = CompiledShader(GL_FRAGMENT_SHADER, kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only marked for deletion, so the program keeps working and the shaders
  // go when it is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // The caller takes 0 as failure, which glCreateProgram also returns when it fails.
  if (linked == GL_TRUE) return program;
  glDeleteProgram(program);
  return 0;
}

// Stand for the callback a row does not need, so both can be called without testing for an empty
// one.
void NoState(const HostObjects&) {}
void NoFinalState() {}

}  // namespace

bool HostObjects::Create(std::string* error) {
  // Errors pending from earlier work are drained first, so that the check at the end sees only
  // those raised by the creation itself.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  for (GLuint texture : textures_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates storage without reading any data; these textures only have to
    // exist and be bound.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenSamplers(1, &sampler_);
  // Nearest and repeat show plainly if a plugin samples through the host's sampler, because a
  // bound sampler object overrides the texture's own filter and wrap settings.
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenBuffers(1, &unpackBuffer_);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer_);
  glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  // Left bound, this buffer would turn the data pointer of later texture uploads into an offset
  // into its 16 bytes.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  program_ = MakeProgram();
  // Both tests are needed: a failed link raises no GL error, and an object that could not be made
  // does not stop the program from linking.
  if (program_ != 0 && glGetError() == GL_NO_ERROR) return true;
  *error = "cannot make the host's own GL objects";
  // Whatever was made before the failure is deleted, so the caller holds either the full set or
  // nothing.
  Release();
  return false;
}

// GL ignores name 0 in these delete calls, and the names are zeroed afterwards, so a second
// Release or one after a failed Create does nothing more. The context that made the objects must
// be current.
void HostObjects::Release() {
  glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &unpackBuffer_);
  glDeleteSamplers(1, &sampler_);
  glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  if (program_ != 0) glDeleteProgram(program_);
  textures_ = {};
  buffers_ = {};
  vertexArray_ = 0;
  program_ = 0;
  sampler_ = 0;
  unpackBuffer_ = 0;
}

void SetHostBindings(const HostObjects& host, GLuint readFramebuffer) {
  glUseProgram(host.Program());
  const std::array<GLint, 3> units = {0, 1, kHostTextureUnit};
  // Texture i goes to the i-th unit of the list, not to unit i. The last unit visited,
  // kHostTextureUnit, stays active, which gives the frame an active unit to put back or leave at
  // 0.
  for (size_t i = 0; i < units.size(); ++i) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + units[i]));
    glBindTexture(GL_TEXTURE_2D, host.Texture(i));
  }
  // Only the read binding is set; the caller binds the draw framebuffer itself.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glBindBuffer(GL_ARRAY_BUFFER, host.ArrayBuffer());
  glBindBuffer(GL_PIXEL_PACK_BUFFER, host.PackBuffer());
  for (const auto& [name, value] : kHostPixelStore) glPixelStorei(name, value);
  glBlendColor(0.2f, 0.4f, 0.6f, 0.8f);
  // Front and back get different functions, references, masks and operations, so a plugin that
  // saves one face and restores both with a single call leaves the other face wrong.
  glStencilFuncSeparate(GL_FRONT, GL_EQUAL, 3, 0x0F);
  glStencilFuncSeparate(GL_BACK, GL_GREATER, 5, 0xF0);
  glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR, GL_REPLACE);
  glStencilOpSeparate(GL_BACK, GL_INVERT, GL_DECR_WRAP, GL_ZERO);
  glStencilMaskSeparate(GL_FRONT, 0x3C);
  glStencilMaskSeparate(GL_BACK, 0xC3);
}

void ResetHostState(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glUseProgram(0);
  // The unit count includes kHostTextureUnit itself. Samplers are cleared along with textures,
  // because a sampler stays bound to its unit whatever texture is there.
  for (GLint unit = 0; unit <= kHostTextureUnit; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(static_cast<GLuint>(unit), 0);
  }
  // The loop leaves the last unit active, so unit 0 is selected again after it.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  for (const auto& [name, value] : kDefaultPixelStore) glPixelStorei(name, value);
  // glDisable(GL_BLEND), glBlendFunc, glBlendEquation and glColorMask write every draw buffer.
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDisable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_COPY);
  glDisable(GL_STENCIL_TEST);
  // The calls without a face set front and back together, which undoes the separate values of
  // SetHostBindings.
  glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(0xFFFFFFFFu);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Colour and depth masks also limit glClear, so a clear after this reset reaches every channel.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Builds the rows in a fixed order that matters only for the last one, which replays all the
// others. A row names the format of the framebuffer it needs and may ask that the frame's record
// name another framebuffer than the bound one.
std::vector<HostStateRow> HostStateRows(int width, int height) {
  std::vector<HostStateRow> rows = {
      {"alpha blending", NoState,
       [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       }},
      {"scissor box", NoState,
       [width, height] {
         glEnable(GL_SCISSOR_TEST);
         // For a 64 x 48 frame the box is 54 x 28 at (3, 5). GL refuses a negative size, so the
         // frame must be at least 10 wide and 20 high.
         glScissor(3, 5, width - 10, height - 20);
       }},
      {"colour mask", NoState, [] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }},
      {"sRGB framebuffer", NoState, [] { glEnable(GL_FRAMEBUFFER_SRGB); }, GL_SRGB8_ALPHA8},
      {"depth test",
       [](const HostObjects&) {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LEQUAL);
         glDepthMask(GL_FALSE);
       },
       NoFinalState},
      {"face culling, counter-clockwise front", [](const HostObjects&) { glEnable(GL_CULL_FACE); },
       NoFinalState},
      {"polygon mode GL_LINE", [](const HostObjects&) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
       NoFinalState},
      {"sampler objects on units 0 and 1 (nearest, repeat)",
       [](const HostObjects& host) {
         glBindSampler(0, host.Sampler());
         glBindSampler(1, host.Sampler());
       },
       NoFinalState},
      {"pixel-unpack buffer",
       [](const HostObjects& host) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, host.UnpackBuffer()); },
       NoFinalState},
      {"framebuffer and viewport other than the records", NoState,
       [width, height] { glViewport(6, 4, width, height); }, GL_RGBA8, true},
      {"logic op GL_XOR", NoState,
       [] {
         glEnable(GL_COLOR_LOGIC_OP);
         glLogicOp(GL_XOR);
       }},
      {"colour mask of draw buffer 0 only", NoState,
       [] { glColorMaski(0, GL_FALSE, GL_TRUE, GL_TRUE, GL_FALSE); }},
      {"blending of draw buffer 0 only (premultiplied over)", NoState,
       [] {
         glEnablei(GL_BLEND, 0);
         glBlendFunci(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
       }},
      {"colour masks and blending of draw buffers 1 to 3",
       [](const HostObjects&) {
         for (GLuint buffer = 1; buffer <= 3; ++buffer) {
           // Buffer 2 differs from 1 and 3 on purpose of the comparison: it writes green and does
           // not blend, while they mask green and do blend, so restoring one buffer's values to
           // all is noticed.
           glColorMaski(buffer, GL_FALSE, buffer == 2, GL_TRUE, GL_FALSE);
           if (buffer != 2) glEnablei(GL_BLEND, buffer);
         }
       },
       NoFinalState},
      {"stencil test", [](const HostObjects&) { glEnable(GL_STENCIL_TEST); }, NoFinalState},
  };
  // Copied before the combined row is added, so that row replays the single ones and not itself.
  // Each lambda holds its own copy, which keeps it valid after this function returns.
  const std::vector<HostStateRow> single = rows;
  rows.push_back({"all of these at once",
                  [single](const HostObjects& host) {
                    // Every beforeFrame runs before any finalDraw, and later calls win. The plain
                    // colour mask thus replaces those of draw buffers 1 to 3, and the row for
                    // buffer 0 then changes buffer 0 again, ending with green and blue writable
                    // there and red and blue elsewhere.
                    for (const HostStateRow& row : single) row.beforeFrame(host);
                  },
                  [single] {
                    for (const HostStateRow& row : single) row.finalDraw();
                  },
                  GL_SRGB8_ALPHA8, true});
  return rows;
}

}  // namespace fxhost
