#include "platform/web/WebTextInput.hpp"

#include <emscripten.h>

#include "platform/input/TextInput.hpp"

namespace platform::web {
namespace {

// One input element for the page, made on first use. Positions are the
// canvas's drawing-buffer pixels with the origin bottom left, as Input's.
// Its font is 16 px, so a phone does not zoom in when it takes the focus.
// No comments inside EM_JS (the body becomes one line) and no === (the
// formatter splits it into == =).
EM_JS(void, shapefall_text_show,
      (const char* text, int maxChars, float cx, float cy, float w, float h), {
        var canvas = Module['canvas'];
        var input = Module['shapefallInput'];
        if (!input) {
          input = document.createElement('input');
          input.type = 'text';
          input.id = 'shapefall-text';
          input.autocomplete = 'off';
          input.spellcheck = false;
          input.setAttribute('autocapitalize', 'words');
          input.setAttribute('enterkeyhint', 'done');
          input.style.position = 'fixed';
          input.style.zIndex = '10';
          input.style.boxSizing = 'border-box';
          input.style.background = 'transparent';
          input.style.color = 'transparent';
          input.style.caretColor = 'transparent';
          input.style.border = 'none';
          input.style.outline = 'none';
          input.style.fontSize = '16px';
          Module['shapefallTyped'] = 0;
          Module['shapefallSubmitted'] = 0;
          input.addEventListener(
              'input', function() { Module['shapefallTyped']++; });
          [ 'keydown', 'keyup', 'keypress' ].forEach(function(type) {
            input.addEventListener(
                type, function(e) {
                  e.stopPropagation();
                  if (type == 'keydown' && e.key == 'Enter') {
                    Module['shapefallSubmitted']++;
                    e.preventDefault();
                  }
                });
          });
          document.body.appendChild(input);
          Module['shapefallInput'] = input;
        }
        var r = canvas.getBoundingClientRect();
        var sx = r.width / canvas.width, sy = r.height / canvas.height;
        input.style.left = (r.left + (cx - w / 2) * sx) + 'px';
        input.style.top = (r.top + (canvas.height - cy - h / 2) * sy) + 'px';
        input.style.width = (w * sx) + 'px';
        input.style.height = (h * sy) + 'px';
        input.maxLength = maxChars;
        var value = UTF8ToString(text);
        if (input.style.display == 'none' || input.value != value) input.value = value;
        input.style.display = 'block';
        if (document.activeElement != input) input.focus();
      });

EM_JS(void, shapefall_text_hide, (), {
  var input = Module['shapefallInput'];
  if (!input) return;
  input.blur();
  input.style.display = 'none';
});

EM_JS(void, shapefall_text_set, (const char* text), {
  var input = Module['shapefallInput'];
  if (input) input.value = UTF8ToString(text);
});

EM_JS(int, shapefall_text_typed, (), { return Module['shapefallTyped'] | 0; });

EM_JS(int, shapefall_text_take_submitted, (), {
  var n = Module['shapefallSubmitted'] | 0;
  Module['shapefallSubmitted'] = 0;
  return n;
});

// The input's value into buffer (cut to fit, always terminated).
EM_JS(void, shapefall_text_value, (char* buffer, int size), {
  var input = Module['shapefallInput'];
  stringToUTF8(input ? input.value : '', buffer, size);
});

}  // namespace

WebTextInput::~WebTextInput() {
  if (shown_) shapefall_text_hide();
}

void WebTextInput::sync(TextInput& text) {
  if (!text.isOpen()) {
    if (shown_) shapefall_text_hide();
    shown_ = false;
    seen_ = text.revision();
    return;
  }
  if (text.revision() != seen_) {
    seen_ = text.revision();
    const TextInput::Area a = text.area();
    shapefall_text_show(text.text().c_str(), static_cast<int>(text.maxChars()), a.center.x,
                        a.center.y, a.size.x, a.size.y);
    pushed_ = text.text();
    typed_ = shapefall_text_typed();
    shown_ = true;
  }
  if (const int typed = shapefall_text_typed(); typed != typed_) {
    typed_ = typed;
    // The field holds a few characters; the buffer takes far more.
    char value[1024];
    shapefall_text_value(value, sizeof value);
    text.replace(value);
    // What the field refused leaves the input too, so the caret stays true.
    if (text.text() != value) shapefall_text_set(text.text().c_str());
    pushed_ = text.text();
  } else if (text.text() != pushed_) {
    // Typed another way (SDL's keys before the input had the focus).
    shapefall_text_set(text.text().c_str());
    pushed_ = text.text();
  }
  if (shapefall_text_take_submitted()) text.submit();
}

}  // namespace platform::web
