#pragma once
// One line of typed text. Selecting it (a press) starts SDL text input;
// typed UTF-8 arrives through the event system. Each character passes the
// validation kind and then onValidateInput (return 0 to drop it); the length
// limit counts UTF-16 units, as stored texts are counted elsewhere. Return
// submits (onSubmit, then onEndEdit) and ends editing; losing the selection
// ends editing too. The shown text is literal (rich text off).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  enum class CharacterValidation { None = 0, Integer, Decimal, Alphanumeric, Name, EmailAddress };
  enum class ContentType { Standard = 0, Password = 1 };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // UTF-16 units; 0: none
  CharacterValidation characterValidation = CharacterValidation::None;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  // text so far, insertion index (code points), the character -> it or 0.
  std::function<uint32_t(const std::string&, int, uint32_t)> onValidateInput;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  UIEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void set_text(const std::string& t) { SetText(t, true); }
  void SetTextWithoutNotify(const std::string& t) { SetText(t, false); }
  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }
  void set_caretPosition(int p);
  void ActivateInputField();
  void DeactivateInputField();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnEditKey(int sdlKey) override;

  static void Describe(Fields<InputField> f);

 private:
  void SetText(const std::string& t, bool notify);
  uint32_t Validate(const std::string& current, int pos, uint32_t ch) const;
  void Refresh();
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  bool caretShown_ = false;
  double focusTime_ = 0;
};

}  // namespace engine
