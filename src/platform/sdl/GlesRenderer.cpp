/*
 * Draws a frame's list of commands directly with GL ES 2 in the context of an SDL renderer,
 * instead of through SDL's own queue. create() loads the entry points and builds two programs and
 * two buffers, or gives null when any of that fails. submit() flushes SDL, has upload() put both
 * batches in the shared buffers, then replays the commands in order, with drawRange() issuing the
 * triangles. drawRange() relies on the bindings and base offsets upload() left, so the upload
 * comes first in each frame. At its end submit() resets the state that SDL keeps track of.
 */
#include "platform/sdl/GlesRenderer.hpp"

#include <SDL.h>
#include <SDL_opengles2.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/sdl/SdlVertexBatch.hpp"

namespace platform::sdl {

// The GL entry points this path uses, from SDL_GL_GetProcAddress as SDL's
// own renderer takes them (a desktop GL library exports no ES names).
struct GlesFunctions {
// One list expanded twice: into member pointers, then into the lookups in load(). A new GL
// function needs one line here, and its name must be spelled exactly as GL's, because load() turns
// it into the string it looks up.
#define SHAPEFALL_GLES_FUNCTIONS(X)                                        \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                               \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                 \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                     \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                     \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)               \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                       \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                     \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                               \
  X(PFNGLCLEARPROC, glClear)                                               \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                     \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                               \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                               \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                 \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                               \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                               \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                 \
  X(PFNGLDISABLEPROC, glDisable)                                           \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)         \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                 \
  X(PFNGLENABLEPROC, glEnable)                                             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)           \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                     \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                 \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                   \
  X(PFNGLGETSTRINGPROC, glGetString)                                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                     \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                   \
  X(PFNGLSCISSORPROC, glScissor)                                           \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                 \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                       \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                       \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                     \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                   \
  X(PFNGLVIEWPORTPROC, glViewport)
#define SHAPEFALL_GLES_MEMBER(type, name) type name = nullptr;
  SHAPEFALL_GLES_FUNCTIONS(SHAPEFALL_GLES_MEMBER)
#undef SHAPEFALL_GLES_MEMBER

  bool load() {
    // One missing function is enough to turn this false, and the remaining ones are still looked
    // up.
    bool all = true;
#define SHAPEFALL_GLES_LOAD(type, fn)                              \
  fn = reinterpret_cast<type>(SDL_GL_GetProcAddress(#fn));         \
  all = all && fn != nullptr;
    SHAPEFALL_GLES_FUNCTIONS(SHAPEFALL_GLES_LOAD)
#undef SHAPEFALL_GLES_LOAD
    return all;
  }
#undef SHAPEFALL_GLES_FUNCTIONS
};

namespace {

// SDL's GLES2 renderer binds these locations; the same ones keep its
// assumption that 0 and 1 stay enabled true.
constexpr GLuint kPosition = 0, kColour = 1, kTexCoord = 2;

// Pixels (top left origin) to clip space, as SDL's projection does it:
// x * 2 / w - 1, 1 - y * 2 / h.
constexpr const char* kVertexShader =
    "uniform vec2 u_scale;\n"
    "attribute vec2 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  v_color = a_color;\n"
    "  v_texCoord = a_texCoord;\n"
    "  gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);\n"
    "}\n";
// Shares the vertex shader with the textured program; the texture coordinate it passes on is
// simply not read here.
constexpr const char* kSolidShader =
    "precision mediump float;\n"
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = v_color; }\n";
// The atlas holds ARGB8888 bytes in an RGBA texture: red and blue swap.
constexpr const char* kTexturedShader =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D u_texture;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord).bgra * v_color; }\n";

// Compiles one shader and returns its name, or 0 on failure; GL never uses 0 for a real shader, so
// callers can test it as a flag.
GLuint shader(const GlesFunctions& gl, GLenum type, const char* source) {
  const GLuint s = gl.glCreateShader(type);
  gl.glShaderSource(s, 1, &source, nullptr);
  gl.glCompileShader(s);
  // Starts as a failure, so a query that raises an error and writes nothing counts as one.
  GLint ok = GL_FALSE;
  gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  gl.glDeleteShader(s);
  return 0;
}

// Links the common vertex shader with the given fragment shader. Returns 0 if either fails to
// compile or the link fails, with whatever was created on the way deleted.
GLuint program(const GlesFunctions& gl, const char* fragment) {
  const GLuint v = shader(gl, GL_VERTEX_SHADER, kVertexShader);
  const GLuint f = shader(gl, GL_FRAGMENT_SHADER, fragment);
  GLuint p = 0;
  if (v && f) {
    p = gl.glCreateProgram();
    gl.glAttachShader(p, v);
    gl.glAttachShader(p, f);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Both programs
    // get the same locations, which lets drawRange() set its pointers without asking which program
    // is in use.
    gl.glBindAttribLocation(p, kPosition, "a_position");
    gl.glBindAttribLocation(p, kColour, "a_color");
    gl.glBindAttribLocation(p, kTexCoord, "a_texCoord");
    gl.glLinkProgram(p);
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      gl.glDeleteProgram(p);
      p = 0;
    }
  }
  // A linked program keeps its shaders' code.
  if (v) gl.glDeleteShader(v);
  if (f) gl.glDeleteShader(f);
  return p;
}

#ifndef __EMSCRIPTEN__
// Looks for name as a whole word in the space-separated extension list. A plain substring search
// would find "GL_OES_element" inside "GL_OES_element_index_uint"; here the character after the
// match is '_', neither a space nor the end, so the search moves on.
bool hasExtension(const GlesFunctions& gl, const char* name) {
  const auto* all = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
  if (!all) return false;
  const std::size_t n = std::strlen(name);
  for (const char* at = all; (at = std::strstr(at, name)) != nullptr; at += n)
    if ((at == all || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}
#endif

}  // namespace

std::unique_ptr<GlesRenderer> GlesRenderer::create(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengles2") != 0)
    return nullptr;
  // Nothing queued may run after our state is set up; SDL's context is the
  // current one once its queue has run.
  SDL_RenderFlush(renderer);
  // The lookup comes after the flush because SDL_GL_GetProcAddress needs a current context to give
  // dependable addresses.
  auto gl = std::make_unique<GlesFunctions>();
  if (!gl->load()) return nullptr;
  std::unique_ptr<GlesRenderer> r(new GlesRenderer(renderer, std::move(gl)));
  // On failure r goes out of scope here, and its destructor deletes the programs or buffers that
  // were already made.
  if (!r->compile()) return nullptr;
  return r;
}

GlesRenderer::GlesRenderer(SDL_Renderer* renderer, std::unique_ptr<GlesFunctions> gl)
    : renderer_(renderer), gl_(std::move(gl)) {}

// Makes GL calls, so SDL's context must still exist and be current: destroy this object before the
// SDL renderer that owns the context. Both buffer names come from a single glGenBuffers call, so
// testing the first stands for both.
GlesRenderer::~GlesRenderer() {
  if (solid_) gl_->glDeleteProgram(solid_);
  if (textured_) gl_->glDeleteProgram(textured_);
  const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
  if (vertexBuffer_) gl_->glDeleteBuffers(2, buffers);
}

bool GlesRenderer::compile() {
  const GlesFunctions& gl = *gl_;
  solid_ = program(gl, kSolidShader);
  textured_ = program(gl, kTexturedShader);
  if (!solid_ || !textured_) return false;
  // Uniform locations belong to one program, so u_scale is looked up separately in each.
  solidScale_ = gl.glGetUniformLocation(solid_, "u_scale");
  texturedScale_ = gl.glGetUniformLocation(textured_, "u_scale");
  sampler_ = gl.glGetUniformLocation(textured_, "u_texture");
  // glUniform1i writes to the program in use, and the program keeps the value, so setting the
  // sampler once here lasts for every frame.
  gl.glUseProgram(textured_);
  gl.glUniform1i(sampler_, 0);  // texture unit 0, where SDL binds its textures
  gl.glUseProgram(0);
  GLuint buffers[2] = {0, 0};
  gl.glGenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
#ifdef __EMSCRIPTEN__
  // The page's WebGL 1 context enables no extension by itself (the link
  // leaves that off: enabling all of them was a long part of start-up).
  wideIndices_ = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                   "OES_element_index_uint") == EM_TRUE;
#else
  // Core ES 2 draws with 8-bit and 16-bit indices only; without this extension drawRange() splits
  // its work into 16-bit pieces. A missing extension is therefore no reason for compile() to fail.
  wideIndices_ = hasExtension(gl, "GL_OES_element_index_uint");
#endif
  return vertexBuffer_ != 0 && indexBuffer_ != 0;
}

// Puts both batches into one vertex buffer, shapes first and glyphs behind them. With 100 shape
// vertices and 40 glyph vertices of 20 bytes each, the glyphs start at byte 2000 and
// glyphVertexBase_ is 100. Leaves both buffers bound for drawRange().
void GlesRenderer::upload(const SdlVertexBatch& shapes, const SdlVertexBatch& glyphs) {
  const GlesFunctions& gl = *gl_;
  const auto& sv = shapes.vertexData();
  const auto& gv = glyphs.vertexData();
  const std::size_t vertexBytes = (sv.size() + gv.size()) * sizeof(SDL_Vertex);
  gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The store only grows, to half as much again as needed but at least 64 KiB: 10 000 bytes get 65
  // 536, and 60 000 get 90 000.
  if (vertexBytes > vertexCapacity_) {
    // Room for growth, so a busier frame does not allocate again at once.
    vertexCapacity_ = std::max(vertexBytes + vertexBytes / 2, std::size_t{64} << 10);
    // The null pointer allocates without filling; the two glBufferSubData calls below write the
    // contents.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                    GL_STREAM_DRAW);
  }
  if (!sv.empty())
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sv.size() * sizeof(SDL_Vertex)),
                       sv.data());
  // Counted in vertices, not bytes; drawRange() multiplies by the vertex size.
  glyphVertexBase_ = sv.size();
  if (!gv.empty())
    gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sv.size() * sizeof(SDL_Vertex)),
                       static_cast<GLsizeiptr>(gv.size() * sizeof(SDL_Vertex)), gv.data());

  // Must be bound before the early return below, as drawRange() writes its 16-bit pieces to
  // whichever index buffer is bound.
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glyphIndexBase_ = shapes.indexData().size();
  if (!wideIndices_) return;  // 16-bit indices go up range by range (drawRange)
  const auto& si = shapes.indexData();
  const auto& gi = glyphs.indexData();
  const std::size_t indexBytes = (si.size() + gi.size()) * sizeof(int);
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = std::max(indexBytes + indexBytes / 2, std::size_t{64} << 10);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                    GL_STREAM_DRAW);
  }
  // The batches' indices are ints below 2^31: the same bytes as GL's
  // unsigned ints.
  if (!si.empty())
    gl.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(si.size() * sizeof(int)),
                       si.data());
  // Glyph indices go up unchanged, still counted from the glyph batch's own first vertex.
  // drawRange() makes up for that by moving the attribute pointers.
  if (!gi.empty())
    gl.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(si.size() * sizeof(int)),
                       static_cast<GLsizeiptr>(gi.size() * sizeof(int)), gi.data());
}

// Draws count indices of the batch, starting at its index first, as triangles. vertexBase is where
// that batch begins in the shared vertex buffer. ES 2 has no draw call that takes a base vertex,
// so the offset goes into the attribute pointers instead.
void GlesRenderer::drawRange(const SdlVertexBatch& batch, bool textured, std::size_t first,
                             std::size_t count, std::size_t vertexBase) {
  const GlesFunctions& gl = *gl_;
  const auto stride = static_cast<GLsizei>(sizeof(SDL_Vertex));
  // Attribute pointers at base (a vertex index into the buffer).
  auto point = [&](std::size_t base) {
    // With a buffer bound to GL_ARRAY_BUFFER, the pointer arguments are read as byte offsets into
    // it, hence the casts from integers.
    const std::size_t at = base * sizeof(SDL_Vertex);
    gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(at + offsetof(SDL_Vertex, position)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    gl.glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(at + offsetof(SDL_Vertex, color)));
    if (textured)
      gl.glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(at + offsetof(SDL_Vertex, tex_coord)));
  };
  if (wideIndices_) {
    point(vertexBase);
    // The index buffer holds the shapes' indices first. With 300 of those, a glyph range starting
    // at 6 begins at byte (300 + 6) * 4 = 1224.
    const std::size_t indexBase = textured ? glyphIndexBase_ : 0;
    gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                      reinterpret_cast<const void*>((indexBase + first) * sizeof(int)));
    ++drawCalls_;
    return;
  }
  // 16-bit indices: whole triangles in pieces whose vertices lie within
  // 65 535 of the piece's lowest, each drawn from that vertex on.
  const std::vector<int>& all = batch.indexData();
  const std::size_t end = first + count;
  // Triangles (0, 1, 2) and (70000, 70001, 70002) would span 70 002 together, so the second starts
  // a new piece: lo becomes 70000 and its indices go up as 0, 1, 2.
  for (std::size_t t = first; t + 3 <= end;) {
    // The piece's first triangle is taken without the range test, so the loop always advances; its
    // own corners must lie within 65 535 of each other.
    int lo = std::min({all[t], all[t + 1], all[t + 2]});
    int hi = std::max({all[t], all[t + 1], all[t + 2]});
    std::size_t u = t + 3;
    for (; u + 3 <= end; u += 3) {
      const int l = std::min({lo, all[u], all[u + 1], all[u + 2]});
      const int h = std::max({hi, all[u], all[u + 1], all[u + 2]});
      // Tested before lo and hi are updated, so the triangle that breaks the limit leaves the
      // current piece's range as it was.
      if (h - l > 0xffff) break;
      lo = l, hi = h;
    }
    narrow_.clear();
    for (std::size_t i = t; i < u; ++i) narrow_.push_back(static_cast<std::uint16_t>(all[i] - lo));
    // Replacing the whole store, rather than writing into it, lets the driver supply fresh memory
    // while an earlier piece is still being drawn.
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(narrow_.size() * sizeof(std::uint16_t)), narrow_.data(),
                    GL_STREAM_DRAW);
    // Adds back the lo that was subtracted from the indices. This has to be done for each piece,
    // as lo differs.
    point(vertexBase + static_cast<std::size_t>(lo));
    gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(u - t), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    t = u;
  }
}

void GlesRenderer::submit(const std::vector<Command>& commands, const SdlVertexBatch& shapes,
                          const SdlVertexBatch& glyphs, SDL_Texture* atlas) {
  const GlesFunctions& gl = *gl_;
  // Reset ahead of the early return, so a frame with no output area counts no draws.
  drawCalls_ = 0;
  // Runs what SDL has queued first; left in the queue, it would be drawn after this frame's
  // commands instead of before them.
  SDL_RenderFlush(renderer_);
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  // Also keeps the scale factors below from dividing by zero.
  if (width_ <= 0 || height_ <= 0) return;
  // Binds the atlas on unit 0 (SDL leaves unit 0 active) and makes SDL's
  // context current.
  SDL_GL_BindTexture(atlas, nullptr, nullptr);
  gl.glViewport(0, 0, width_, height_);
  upload(shapes, glyphs);
  // The negative sy turns y over. In an 800 by 600 target, y = 0 maps to 1 (top) and y = 600 to -1
  // (bottom), while x = 400 maps to 0.
  const float sx = 2.0f / static_cast<float>(width_), sy = -2.0f / static_cast<float>(height_);
  gl.glUseProgram(solid_);
  gl.glUniform2f(solidScale_, sx, sy);
  gl.glUseProgram(textured_);
  gl.glUniform2f(texturedScale_, sx, sy);
  // Tracks the program in use, so that runs of the same kind of draw do not switch again. It
  // starts as the textured one because that was set last.
  GLuint current = textured_;
  // SDL_BLENDMODE_BLEND.
  gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  bool clipping = false;
  int clip[4] = {0, 0, 0, 0};  // x, y, w, h: GL's, bottom left origin
  // Turns a top-left rectangle into GL's bottom-left one and remembers it for later restoring. At
  // height 600, y = 10 with h = 50 becomes 600 - 60 = 540. Negative sizes become 0, since
  // glScissor rejects them with an error and would keep the old box.
  auto scissor = [&](int x, int y, int w, int h) {
    clip[0] = x, clip[1] = height_ - (y + h), clip[2] = std::max(0, w), clip[3] = std::max(0, h);
    gl.glScissor(clip[0], clip[1], clip[2], clip[3]);
  };
  for (const Command& c : commands) {
    switch (c.kind) {
      case Command::kClip:
        if (!clipping) gl.glEnable(GL_SCISSOR_TEST);
        clipping = true;
        scissor(c.x, c.y, c.w, c.h);
        break;
      case Command::kNoClip:
        if (clipping) gl.glDisable(GL_SCISSOR_TEST);
        clipping = false;
        break;
      // glClear obeys the scissor test, so the test goes off for the clear. The box itself is
      // untouched, and enabling the test again is enough to restore the clip.
      case Command::kClear:
        // As SDL_RenderClear: the whole target, whatever the clip.
        if (clipping) gl.glDisable(GL_SCISSOR_TEST);
        gl.glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        if (clipping) gl.glEnable(GL_SCISSOR_TEST);
        break;
      // glClear ignores blending, so the colour and its alpha are written as given, whatever the
      // last kBlend said.
      case Command::kFill: {
        // The rectangle, within the clip: a scissored clear writes exactly
        // the pixels an opaque fill covers.
        int x0 = c.x, y0 = height_ - (c.y + c.h), x1 = c.x + c.w, y1 = height_ - c.y;
        if (clipping) {
          // Intersects with the clip, both in GL's coordinates. A clip from x = 100 to 200 and a
          // fill from 150 to 250 leave 150 to 200. With no overlap the differences turn negative,
          // become 0 below, and nothing is cleared.
          x0 = std::max(x0, clip[0]), y0 = std::max(y0, clip[1]);
          x1 = std::min(x1, clip[0] + clip[2]), y1 = std::min(y1, clip[1] + clip[3]);
        }
        if (!clipping) gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        gl.glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // The fill replaced the scissor box, so an active clip needs its own box back before the
        // next command.
        if (clipping)
          gl.glScissor(clip[0], clip[1], clip[2], clip[3]);
        else
          gl.glDisable(GL_SCISSOR_TEST);
        break;
      }
      // The blend factors were set once before the loop, so switching blending on or off is all
      // that is left to do.
      case Command::kBlend:
        if (c.blend)
          gl.glEnable(GL_BLEND);
        else
          gl.glDisable(GL_BLEND);
        break;
      case Command::kShapes:
      case Command::kGlyphs: {
        const bool textured = c.kind == Command::kGlyphs;
        const GLuint want = textured ? textured_ : solid_;
        if (want != current) {
          gl.glUseProgram(want);
          current = want;
        }
        // drawRange() sets no texture coordinate pointer for shapes, so the array must be off for
        // them; otherwise GL would go on fetching through an earlier pointer.
        if (textured)
          gl.glEnableVertexAttribArray(kTexCoord);
        else
          gl.glDisableVertexAttribArray(kTexCoord);
        drawRange(textured ? glyphs : shapes, textured, c.first, c.count,
                  textured ? glyphVertexBase_ : 0);
        break;
      }
    }
  }
  // SDL's cache as its renderer's creation left it (see the class comment).
  gl.glDisableVertexAttribArray(kTexCoord);
  if (clipping) gl.glDisable(GL_SCISSOR_TEST);
  gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  gl.glUseProgram(0);
  // With buffer 0 bound, pointers given to GL mean client memory again rather than offsets into
  // these buffers.
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  SDL_GL_UnbindTexture(atlas);
}

}  // namespace platform::sdl
