/*
 * Reads the current context's GL state into a map from a readable name to a list of doubles, and
 * describes in words where two such maps differ. Small helpers wrap the typed GL queries and turn
 * each answer into doubles, so that integers, booleans and floats share one container and one
 * comparison. The reading gathers the context-wide state first, then the settings held for each
 * draw buffer, then the bindings of each texture unit. That last step moves the active unit, so
 * the unit is read before everything else and put back at the end. A GL context must be current on
 * the calling thread.
 */
#include "fxhost/check/host_gl_state.h"

#include <array>
#include <cstdio>
#include <initializer_list>

#include "gl/gl.h"

namespace fxhost {
namespace {

using Values = std::vector<double>;

// The count must cover all the values GL writes for the query, such as 4 for a viewport, or GL
// writes past the vector. The vector starts at zero, so a query that GL rejects reads as 0. A
// double holds every 32-bit integer exactly, so comparing the values later loses nothing.
Values Integers(GLenum query, size_t count) {
  std::vector<GLint> values(count);
  glGetIntegerv(query, values.data());
  return Values(values.begin(), values.end());
}

// One integer from each query.
Values EachInteger(std::initializer_list<GLenum> queries) {
  Values values;
  for (GLenum query : queries) values.push_back(Integers(query, 1)[0]);
  return values;
}

Values Booleans(GLenum query, size_t count) {
  std::vector<GLboolean> values(count);
  glGetBooleanv(query, values.data());
  return Values(values.begin(), values.end());
}

Values Floats(GLenum query, size_t count) {
  std::vector<GLfloat> values(count);
  glGetFloatv(query, values.data());
  return Values(values.begin(), values.end());
}

Values Enabled(GLenum capability) { return {static_cast<double>(glIsEnabled(capability))}; }

// Writes values as "(0, 0, 640, 480)", and an empty list as "()". %g keeps six significant digits,
// so 0.25 stays 0.25 and 1234567 becomes 1.23457e+06. Its longest output and the separator fit
// well within 32 characters.
std::string ValuesText(const Values& values) {
  std::string text = "(";
  for (size_t i = 0; i < values.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%g", i == 0 ? "" : ", ", values[i]);
    text += number;
  }
  return text + ")";
}

// Blending and the colour mask are held for each draw buffer: a change meant for one shows on
// the others.
void ReadDrawBuffers(HostGlState& state) {
  const GLint drawBuffers = static_cast<GLint>(Integers(GL_MAX_DRAW_BUFFERS, 1)[0]);
  for (GLuint buffer = 0; buffer < static_cast<GLuint>(drawBuffers); ++buffer) {
    const std::string prefix = "draw buffer " + std::to_string(buffer);
    std::array<GLboolean, 4> mask{};
    // The indexed query is needed here: the plain one answers for draw buffer 0 alone.
    glGetBooleani_v(GL_COLOR_WRITEMASK, buffer, mask.data());
    state[prefix + " colour mask"] = Values(mask.begin(), mask.end());
    state[prefix + " blend"] = {static_cast<double>(glIsEnabledi(GL_BLEND, buffer))};
    Values functions;
    for (GLenum query : {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA,
                         GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA}) {
      GLint value = 0;
      glGetIntegeri_v(query, buffer, &value);
      functions.push_back(value);
    }
    state[prefix + " blend functions and equations"] = functions;
  }
}

// Every unit a program can sample from, not only those the plugin is known to use.
void ReadTextureUnits(HostGlState& state) {
  const GLint units = static_cast<GLint>(Integers(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 1)[0]);
  for (GLint unit = 0; unit < units; ++unit) {
    // GL answers the two binding queries below for the active unit only, so each unit has to be
    // made active first. The caller restores the unit.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    const std::string prefix = "unit " + std::to_string(unit);
    state[prefix + " texture"] = Integers(GL_TEXTURE_BINDING_2D, 1);
    state[prefix + " sampler"] = Integers(GL_SAMPLER_BINDING, 1);
  }
}

}  // namespace

HostGlState ReadHostGlState() {
  // This is the enum GL_TEXTURE0 + n, not n: with unit 3 active it holds 33987 (33984 + 3). It can
  // therefore go back to glActiveTexture unchanged.
  const GLint activeUnit = static_cast<GLint>(Integers(GL_ACTIVE_TEXTURE, 1)[0]);
  // Names must be unique. The map keeps the first of two equal names in this list, while the
  // helpers below overwrite an entry that has the same name.
  HostGlState state = {
      {"draw framebuffer", Integers(GL_DRAW_FRAMEBUFFER_BINDING, 1)},
      {"read framebuffer", Integers(GL_READ_FRAMEBUFFER_BINDING, 1)},
      {"viewport", Integers(GL_VIEWPORT, 4)},
      {"program", Integers(GL_CURRENT_PROGRAM, 1)},
      {"active unit", {static_cast<double>(activeUnit)}},
      {"vertex array", Integers(GL_VERTEX_ARRAY_BINDING, 1)},
      {"array buffer", Integers(GL_ARRAY_BUFFER_BINDING, 1)},
      {"blend colour", Floats(GL_BLEND_COLOR, 4)},
      {"logic op", {Enabled(GL_COLOR_LOGIC_OP)[0], Integers(GL_LOGIC_OP_MODE, 1)[0]}},
      {"depth test", Enabled(GL_DEPTH_TEST)},
      {"depth function and mask", {Integers(GL_DEPTH_FUNC, 1)[0], Booleans(GL_DEPTH_WRITEMASK, 1)[0]}},
      {"stencil test", Enabled(GL_STENCIL_TEST)},
      {"stencil front function, reference, mask and write mask",
       EachInteger({GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK})},
      {"stencil back function, reference, mask and write mask",
       EachInteger({GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK,
                    GL_STENCIL_BACK_WRITEMASK})},
      {"stencil front operations",
       EachInteger({GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS})},
      {"stencil back operations",
       EachInteger({GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS})},
      {"scissor test", Enabled(GL_SCISSOR_TEST)},
      {"scissor box", Integers(GL_SCISSOR_BOX, 4)},
      {"culling", Enabled(GL_CULL_FACE)},
      {"cull face and front face", EachInteger({GL_CULL_FACE_MODE, GL_FRONT_FACE})},
      {"polygon mode", Integers(GL_POLYGON_MODE, 2)},
      {"sRGB", Enabled(GL_FRAMEBUFFER_SRGB)},
      {"pixel-pack buffer", Integers(GL_PIXEL_PACK_BUFFER_BINDING, 1)},
      {"pixel-unpack buffer", Integers(GL_PIXEL_UNPACK_BUFFER_BINDING, 1)},
      {"pack store",
       EachInteger({GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH, GL_PACK_IMAGE_HEIGHT,
                    GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_IMAGES, GL_PACK_ALIGNMENT})},
      {"unpack store",
       EachInteger({GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT,
                    GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES, GL_UNPACK_ALIGNMENT})},
      {"clear colour", Floats(GL_COLOR_CLEAR_VALUE, 4)},
  };
  ReadDrawBuffers(state);
  ReadTextureUnits(state);
  // ReadTextureUnits leaves the last unit active, so without this line the reading itself would
  // change the host's state.
  glActiveTexture(static_cast<GLenum>(activeUnit));
  return state;
}

// Walks the names of the expected reading in the map's sorted order, so the text is the same for
// the same pair of readings. With a viewport of 640 x 480 where 1920 x 1080 was expected, it gives
// "viewport (0, 0, 640, 480) instead of (0, 0, 1920, 1080)". Further differences follow after ";
// ".
std::string HostGlStateDifference(const HostGlState& actual, const HostGlState& expected) {
  std::string difference;
  for (const auto& [name, values] : expected) {
    const auto found = actual.find(name);
    // A name that the actual reading lacks counts as an empty list and shows as "()".
    const Values actualValues = found == actual.end() ? Values{} : found->second;
    if (actualValues == values) continue;
    difference += (difference.empty() ? "" : "; ") + name + " " + ValuesText(actualValues) + " instead of " +
                  ValuesText(values);
  }
  return difference;
}

}  // namespace fxhost
