/*
 * Holds and edits one line of text, and mirrors it into a Text with a blinking bar at the caret.
 * Focus comes from a click, a selection or a direct call, which all end in ActivateInputField;
 * OnTextInput and OnEditKey do nothing until then. Both decode text_ into code points, edit at
 * caret_ and encode it back, so caret_ is a code point index, not a byte offset. Refresh has to
 * follow changes to text, caret or focus, since nothing else here writes the shown string.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/Utf8.h"

namespace engine {

TUMBLER_COMPONENT(InputField);

void InputField::Describe(Fields<InputField> f) {
  Selectable::Describe(f);
  f("textComponent", &InputField::textComponent)("placeholder", &InputField::placeholder)(
      "characterLimit", &InputField::characterLimit)("characterValidation", &InputField::characterValidation)(
      "contentType", &InputField::contentType)("readOnly", &InputField::readOnly)("text", &InputField::text_);
}

namespace {
bool IsAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// Returns the character to insert, which onValidateInput may have replaced, or 0 to drop it. The
// hook runs last, so it sees just what the built-in rules let through.
uint32_t InputField::Validate(const std::string& current, int pos, uint32_t ch) const {
  if (ch < 0x20 || ch == 0x7F) return 0;  // control characters never go in
  auto cps = utf8::Decode(current);
  switch (characterValidation) {
    case CharacterValidation::None: break;
    case CharacterValidation::Integer:
      if (IsDigit(ch)) break;
      // A minus goes in only at the very front, and not before another one.
      if (ch == '-' && pos == 0 && (cps.empty() || cps[0] != '-')) break;
      return 0;
    case CharacterValidation::Decimal:
      if (IsDigit(ch)) break;
      if (ch == '-' && pos == 0 && (cps.empty() || cps[0] != '-')) break;
      if (ch == '.' && std::find(cps.begin(), cps.end(), '.') == cps.end()) break;
      return 0;
    case CharacterValidation::Alphanumeric:
      if (IsAsciiLetter(ch) || IsDigit(ch)) break;
      return 0;
    case CharacterValidation::Name:
      // Anything outside ASCII is accepted, so accented and non-Latin letters pass without a
      // table. Space, apostrophe and hyphen pass except at index 0.
      if (IsAsciiLetter(ch) || ch > 0x7F) break;
      if ((ch == ' ' || ch == '\'' || ch == '-') && pos > 0) break;
      return 0;
    case CharacterValidation::EmailAddress:
      if (IsAsciiLetter(ch) || IsDigit(ch)) break;
      if (ch == '@' && std::find(cps.begin(), cps.end(), '@') == cps.end()) break;
      // The cast keeps only the low byte, so U+0121 would look like '!' (0x21); the ch < 0x80 test
      // turns such characters away.
      if (std::string("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(ch)) != std::string::npos && ch < 0x80) break;
      return 0;
  }
  if (onValidateInput) return onValidateInput(current, pos, ch);
  return ch;
}

// Cuts the text to the limit without running Validate, so text set from code may hold characters
// that typing would refuse. Setting an equal text keeps the caret and sends no event; a different
// one moves the caret to the end.
void InputField::SetText(const std::string& t, bool notify) {
  // Stored text obeys the same limit as typed text.
  auto cps = utf8::Decode(t);
  if (characterLimit > 0) {
    int units = 0;
    size_t keep = 0;
    for (; keep < cps.size(); ++keep) {
      // A character is kept whole or not at all. With a limit of 3 and two emoji of 2 units each,
      // the first fits and the second would reach 4, so one is kept.
      if (units + utf8::Utf16Units(cps[keep]) > characterLimit) break;
      units += utf8::Utf16Units(cps[keep]);
    }
    cps.resize(keep);
  }
  std::string v = utf8::Encode(cps);
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  if (v == text_) {
    Refresh();
    return;
  }
  text_ = std::move(v);
  caret_ = static_cast<int>(cps.size());
  Refresh();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::set_caretPosition(int p) {
  int n = static_cast<int>(utf8::Decode(text_).size());
  // n itself is valid: it is the place after the last character.
  caret_ = std::clamp(p, 0, n);
  Refresh();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  if (Text* t = textComponent.get()) t->supportRichText = false;
  Refresh();
}

void InputField::OnDisable() {
  // Ends editing first, so a field disabled while focused still sends onEndEdit and stops text
  // input.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  // The caret blinks twice a second.
  bool show = std::fmod(Time::unscaledTimeAsDouble() - focusTime_, 1.0) < 0.5;
  // The text is rebuilt only when the bar flips, not on each frame.
  if (show != caretShown_) {
    caretShown_ = show;
    Refresh();
  }
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  // Set before the selection call below: if selecting leads to OnSelect, the nested
  // ActivateInputField returns at once.
  focused_ = true;
  // Starts the blink phase, so the bar is visible for the first half second.
  focusTime_ = Time::unscaledTimeAsDouble();
  caretShown_ = true;
  caret_ = static_cast<int>(utf8::Decode(text_).size());
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  if (EventSystem::currentSelectedGameObject() != gameObject()) EventSystem::SetSelectedGameObject(gameObject());
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit, so a handler that deselects or disables the field does not end
  // editing a second time.
  focused_ = false;
  caretShown_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnTextInput(const std::string& in) {
  if (!focused_ || readOnly) return;
  auto cps = utf8::Decode(text_);
  int units = 0;
  for (uint32_t c : cps) units += utf8::Utf16Units(c);
  bool changed = false;
  for (size_t i = 0; i < in.size();) {
    uint32_t ch = utf8::Next(in, i);
    // Stops at the first character that does not fit and drops the rest of the input. A character
    // refused by Validate is merely skipped: "1a2" typed into an Integer field gives "12".
    if (characterLimit > 0 && units + utf8::Utf16Units(ch) > characterLimit) break;
    uint32_t ok = Validate(utf8::Encode(cps), caret_, ch);
    if (ok == 0) continue;
    cps.insert(cps.begin() + caret_, ok);
    ++caret_;
    units += utf8::Utf16Units(ok);
    changed = true;
  }
  if (!changed) return;
  text_ = utf8::Encode(cps);
  Refresh();
  // Sent once for the whole input, however many characters went in.
  onValueChanged.Invoke(text_);
}

void InputField::OnEditKey(int key) {
  if (!focused_) return;
  auto cps = utf8::Decode(text_);
  int n = static_cast<int>(cps.size());
  bool changed = false;
  switch (key) {
    case SDLK_BACKSPACE:
      // readOnly blocks the two erasing keys but not caret movement or submitting.
      if (!readOnly && caret_ > 0) {
        cps.erase(cps.begin() + caret_ - 1);
        --caret_;
        changed = true;
      }
      break;
    case SDLK_DELETE:
      if (!readOnly && caret_ < n) {
        cps.erase(cps.begin() + caret_);
        changed = true;
      }
      break;
    case SDLK_LEFT: caret_ = std::max(0, caret_ - 1); break;
    case SDLK_RIGHT: caret_ = std::min(n, caret_ + 1); break;
    case SDLK_HOME: caret_ = 0; break;
    case SDLK_END: caret_ = n; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      // A copy, so a handler that clears the field does not change the string being passed around.
      // The later onEndEdit gets whatever text_ holds by then.
      std::string submitted = text_;
      onSubmit.Invoke(submitted);
      if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
      // Covers a field that was focused but not selected; if the deselection already ended
      // editing, this returns at once.
      DeactivateInputField();
      return;
    }
    // Leaves without onSubmit. Edits stay in text_, and onEndEdit still reports them.
    case SDLK_ESCAPE:
      if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
      DeactivateInputField();
      return;
    default: return;
  }
  if (changed) {
    text_ = utf8::Encode(cps);
    onValueChanged.Invoke(text_);
  }
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    std::string shown;
    if (contentType == ContentType::Password) {
      int n = static_cast<int>(utf8::Decode(text_).size());
      // One asterisk per code point, so caret_ points at the same place in the masked string.
      shown.assign(static_cast<size_t>(n), '*');
    } else {
      shown = text_;
    }
    if (focused_ && caretShown_) {
      // A bar at the caret.
      auto cps = utf8::Decode(shown);
      int at = std::clamp(caret_, 0, static_cast<int>(cps.size()));
      // The bar goes into the shown copy only: "ab" with the caret at 1 shows as "a|b" while text_
      // stays "ab".
      cps.insert(cps.begin() + at, '|');
      shown = utf8::Encode(cps);
    }
    t->supportRichText = false;
    t->text = shown;
  }
  // The placeholder is hidden through its alpha, not by disabling it, and shows only while the
  // field is empty and unfocused.
  if (Graphic* p = placeholder.get()) p->enabled() ? p->SetAlpha(text_.empty() && !focused_ ? 1.0f : 0.0f) : void();
}

}  // namespace engine
