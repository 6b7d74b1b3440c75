/*
 * Asks the user or a running script for numbers, strings, points, objects, views, colours and
 * command options. A caller sets prompt, options, defaults and limits first, then calls a Get
 * method, which runs the shared loop in Ask. Ask takes words from HostScripts::NextInput and sorts
 * them: Enter goes to AcceptDefault, a known option to PickOption, and other words to the getter's
 * own Accept. These store the value in the getter and name the kind of answer; a refusal is
 * printed and the loop goes on, or ends the command for a script. Point and object getters call
 * Ask repeatedly until their answer is complete.
 */
#include "COrvexGet.h"

#include <XG_Curve.h>
#include <XG_UUID.h>
#include <win32/Unsupported.h>
#include <win32/ImageFiles.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/Text.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "COrvexApp.h"
#include "COrvexGroupTable.h"
#include "COrvexDoc.h"
#include "COrvexObject.h"
#include "COrvexObjectIterator.h"
#include "COrvexView.h"
#include "COrvexViewport.h"
#include "COrvexDisplayConduit.h"
#include "COrvexAppSettings.h"
#include "HostDisplay.h"
#include "HostText.h"
#include "MainFrameWindow.h"
#include "ViewWindows.h"
#include "ScriptRunner.h"

namespace {

bool Same(const std::wstring& a, const wchar_t* b) {
  // A null or empty name matches nothing, so an empty word cannot pick an option or value whose
  // name is empty.
  return b != nullptr && *b != 0 && orvex::CompareNoCase(a, b) == 0;
}

std::wstring WithoutUnderscore(const std::wstring& word) {
  return !word.empty() && word.front() == L'_' ? word.substr(1) : word;
}

// A number in the "C" form, the whole word.
bool ParseNumber(const std::wstring& word, double& number) {
  if (word.empty()) return false;
  const std::string narrow(word.begin(), word.end());
  for (wchar_t c : word) {
    // Copying to char keeps only the low byte, so U+0131 would turn into 0x31, the digit 1. Words
    // with characters beyond ASCII are therefore refused before the copy is used.
    if (c > 0x7F) return false;
  }
  char* end = nullptr;
  // strtod follows the process locale; the command line is "C" whatever it is.
  locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const double value = strtod_l(narrow.c_str(), &end, c_locale);
  freelocale(c_locale);
  // The conversion must use up the whole word: "12mm" stops at the m and is refused, as are "inf"
  // and "nan". The caller's number is written only on success.
  if (end == narrow.c_str() || *end != 0 || !std::isfinite(value)) return false;
  number = value;
  return true;
}

// A word written as an option: "_Name", "Name=value" or "_Name=value".
bool LooksLikeOption(const std::wstring& word) {
  const std::size_t equals = word.find(L'=');
  const std::size_t name = !word.empty() && word.front() == L'_' ? 1 : 0;
  // The equals sign needs a name before it: "Name=5" and "_Name=5" pass, while "=5" and "_=5" do
  // not. Without one, "_Line" passes and "_1" does not.
  if (equals != std::wstring::npos) return equals > name;
  return name == 1 && word.size() > 1 && std::iswalpha(static_cast<wint_t>(word[1])) != 0;
}

// A point typed as "x,y,z", or "x,y" at z 0.
bool ParsePoint(const std::wstring& word, XG_3dPoint& point) {
  std::vector<double> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = word.find(L',', start);
    double number = 0.0;
    // For the last part comma is npos, and the oversized length makes substr run to the end of the
    // word.
    if (!ParseNumber(word.substr(start, comma - start), number)) break;
    numbers.push_back(number);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  const std::size_t commas = static_cast<std::size_t>(std::count(word.begin(), word.end(), L','));
  // The comma count catches a part that failed to parse after enough good ones. "1,2," yields the
  // two numbers 1 and 2 but has two commas, so 3 is compared with 2 and the word is refused.
  if ((numbers.size() != 2 && numbers.size() != 3) || commas + 1 != numbers.size()) return false;
  point = XG_3dPoint(numbers[0], numbers[1], numbers.size() == 3 ? numbers[2] : 0.0);
  return true;
}

std::wstring FormatNumber(double number) {
  wchar_t text[64];
  // %g keeps six significant digits, so 0.1234567 is shown as 0.123457. The text is for prompts
  // and messages, not for handing a value on.
  std::swprintf(text, 64, L"%g", number);
  // %g follows the locale's decimal mark; the command line shows '.'.
  for (wchar_t& c : text) {
    if (c == L',') c = L'.';
  }
  return text;
}

}  // namespace

// ---- Option names and values

COrvexCommandOptionName::COrvexCommandOptionName(const wchar_t* english_name,
                                                 const wchar_t* local_name)
    : m_english(english_name), m_local(local_name != nullptr ? local_name : english_name) {}

// A missing local name falls back to the English one, so a prompt that shows the value always has
// a text to print.
COrvexCommandOptionValue::COrvexCommandOptionValue(const wchar_t* english_name,
                                                   const wchar_t* local_name)
    : m_english(english_name), m_local(local_name != nullptr ? local_name : english_name) {}

COrvexCommandOptionToggle::COrvexCommandOptionToggle(bool current_value,
                                                     const COrvexCommandOptionValue& off_value,
                                                     const COrvexCommandOptionValue& on_value)
    : m_value(current_value), m_off(off_value), m_on(on_value) {}

// ---- COrvexGet

struct COrvexGet::Option {
  // The kind decides which of the fields below count: shown, toggle and list use values; number,
  // integer and text use a bound pointer and the prompt; plain needs the name alone.
  enum kind_t { plain, shown, toggle, list, number, integer, text } kind = plain;
  COrvexCommandOptionName name{L""};
  std::vector<COrvexCommandOptionValue> values;
  // Index into values, and for a toggle 0 is off and 1 is on. A negative index in a list means
  // that no entry is current yet.
  int current = 0;
  // The bound pointers belong to the caller and may be null. PickOption writes through them when
  // the option is picked, so their targets must live as long as the option can be asked for.
  bool* bound_toggle = nullptr;
  COrvexCommandOptionToggle* toggle_object = nullptr;
  int* bound_index = nullptr;
  double* bound_number = nullptr;
  int* bound_integer = nullptr;
  std::wstring* bound_text = nullptr;
  std::wstring prompt;
  // Both limits are allowed values themselves, and only number and integer options are checked
  // against them.
  double lower = 0.0;
  double upper = 0.0;

  // A word matches in one language only: the English name if it was written with an underscore,
  // the local name if not. The caller strips the underscore before the comparison.
  bool Names(const std::wstring& word, bool english) const {
    return english ? Same(word, name.EnglishOptionName()) : Same(word, name.LocalOptionName());
  }
};

COrvexGet::COrvexGet() = default;
// Defined here, where Option is a complete type, because destroying the unique_ptr elements of
// m_options has to delete it.
COrvexGet::~COrvexGet() = default;

void COrvexGet::SetCommandPrompt(const wchar_t* prompt) {
  // Assigning a null pointer to a wide string is undefined, so null is turned into an empty
  // prompt.
  m_prompt = prompt != nullptr ? prompt : L"";
}

void COrvexGet::SetCommandPromptDefault(const wchar_t* text) {
  m_prompt_default = text != nullptr ? text : L"";
}

int COrvexGet::AddCommandOption(const COrvexCommandOptionName& name) {
  auto option = std::make_unique<Option>();
  option->name = name;
  m_options.push_back(std::move(option));
  // The count after the insertion is the new option's index, counted from 1: the first option
  // added returns 1. PickOption stores its choice in the same numbering, which leaves 0 for no
  // option.
  return OptionCount();
}

int COrvexGet::AddCommandOption(const COrvexCommandOptionName& name,
                                const COrvexCommandOptionValue& value) {
  auto option = std::make_unique<Option>();
  option->kind = Option::shown;
  option->name = name;
  option->values.push_back(value);
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionToggle(const COrvexCommandOptionName& name,
                                      const COrvexCommandOptionValue& off_value,
                                      const COrvexCommandOptionValue& on_value, bool current_value,
                                      bool* bound_value) {
  auto option = std::make_unique<Option>();
  option->kind = Option::toggle;
  option->name = name;
  // The order matters: off must be entry 0 and on entry 1, because PickOption compares the picked
  // index with 1 to get the bool.
  option->values = {off_value, on_value};
  option->current = current_value ? 1 : 0;
  option->bound_toggle = bound_value;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionToggle(const COrvexCommandOptionName& name,
                                      COrvexCommandOptionToggle& toggle) {
  const int index = AddCommandOptionToggle(name, toggle.OffValue(), toggle.OnValue(),
                                           toggle.CurrentValue(), nullptr);
  // The overload called above has just appended the option, so back() is the right one. The toggle
  // object is kept by address and receives each new value, so it must outlive the option.
  m_options.back()->toggle_object = &toggle;
  return index;
}

int COrvexGet::AddCommandOptionList(const COrvexCommandOptionName& name,
                                    const std::vector<COrvexCommandOptionValue>& values,
                                    int current_index, int* bound_index) {
  auto option = std::make_unique<Option>();
  option->kind = Option::list;
  option->name = name;
  option->values = values;
  option->current = current_index;
  option->bound_index = bound_index;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionNumber(const COrvexCommandOptionName& name, double* value,
                                      const wchar_t* prompt, double lower_limit,
                                      double upper_limit) {
  auto option = std::make_unique<Option>();
  option->kind = Option::number;
  option->name = name;
  option->bound_number = value;
  // The prompt is used when the option is picked without "=value" and the number has to be asked
  // for separately.
  option->prompt = prompt != nullptr ? prompt : name.LocalOptionName();
  option->lower = lower_limit;
  option->upper = upper_limit;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionInteger(const COrvexCommandOptionName& name, int* value,
                                       const wchar_t* prompt, int lower_limit, int upper_limit) {
  // Reuses the number option with no bound double, then changes its kind and binds the int. Every
  // int limit fits a double exactly, so the range check loses nothing.
  const int index = AddCommandOptionNumber(name, nullptr, prompt, lower_limit, upper_limit);
  m_options.back()->kind = Option::integer;
  m_options.back()->bound_integer = value;
  return index;
}

int COrvexGet::AddCommandOptionString(const COrvexCommandOptionName& name, std::wstring* value,
                                      const wchar_t* prompt) {
  auto option = std::make_unique<Option>();
  option->kind = Option::text;
  option->name = name;
  option->bound_text = value;
  option->prompt = prompt != nullptr ? prompt : name.LocalOptionName();
  m_options.push_back(std::move(option));
  return OptionCount();
}

// Indices handed out before this call are void, as numbering starts again at 1.
void COrvexGet::ClearCommandOptions() { m_options.clear(); }

int COrvexGet::OptionCount() const { return static_cast<int>(m_options.size()); }

const wchar_t* COrvexGet::OptionEnglishName() const {
  // Ask sets the index to 0 at its start, so after an answer that was no option this returns an
  // empty text.
  if (m_option_index < 1 || m_option_index > OptionCount()) return L"";
  return m_options[static_cast<std::size_t>(m_option_index - 1)]->name.EnglishOptionName();
}

bool COrvexGet::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  double number = 0.0;
  // A number counts only if the getter was told to accept numbers; otherwise even "5" is refused
  // as an unknown option below.
  if (m_accept_number && ParseNumber(word, number)) {
    m_number = number;
    answer = COrvexGet::number;
    return true;
  }
  // A getter that takes nothing but options refuses every other word as one.
  m_option_refused = true;
  refusal = L"Unknown option: " + WithoutUnderscore(word);
  return false;
}

// Returning false means that there is no default, and Ask then tells the user that an answer is
// needed. Getters with a default override this.
bool COrvexGet::AcceptDefault(result&) { return false; }

bool COrvexGet::PickOption(const std::wstring& word, const std::wstring* value, result& answer,
                           std::wstring& refusal) {
  // The underscore selects the English names, and it must be read before the next line strips it.
  const bool english = !word.empty() && word.front() == L'_';
  const std::wstring name = WithoutUnderscore(word);
  for (std::size_t index = 0; index < m_options.size(); ++index) {
    Option& option = *m_options[index];
    if (!option.Names(name, english)) continue;
    std::wstring given;
    // Takes the value from "Name=value" if there is one, otherwise asks a second question for it.
    // False means that this question was ended without a word.
    auto read_value = [&](const std::wstring& prompt) -> bool {
      if (value != nullptr) {
        given = *value;
        return true;
      }
      orvex::UserQuestion question;
      question.kind = orvex::UserQuestionKind::Option;
      question.caption = HostScripts::RunningCommandName();
      question.text = prompt;
      const HostScripts::Input input = HostScripts::NextInput(question);
      if (input.kind != HostScripts::Input::word) return false;
      given = input.value.text;
      return true;
    };
    switch (option.kind) {
      case Option::plain:
      case Option::shown:
        // "_Name=value": the value is for the command to take (String()).
        m_string = value != nullptr ? *value : std::wstring();
        break;
      case Option::toggle: {
        // A toggle named without a value flips: 0 becomes 1 and 1 becomes 0.
        int picked = 1 - option.current;
        if (value != nullptr) {
          const std::wstring v = WithoutUnderscore(*value);
          // With a value given the flip no longer applies, and -1 marks that no candidate has
          // matched yet.
          picked = -1;
          for (int i = 0; i < 2; ++i) {
            const COrvexCommandOptionValue& candidate = option.values[static_cast<std::size_t>(i)];
            if (Same(v, candidate.EnglishOptionValue()) || Same(v, candidate.LocalOptionValue())) {
              picked = i;
            }
          }
          // "Name=Toggle" asks for the flip by name. It is tested after the candidates, so it wins
          // over an off or on value with that name.
          if (Same(v, L"Toggle")) picked = 1 - option.current;
          if (picked < 0) {
            refusal = L"Unknown value of " + name + L": " + *value;
            return false;
          }
        }
        // The option remembers the choice, so the next Ask shows the new value and the next flip
        // starts from it.
        option.current = picked;
        if (option.bound_toggle != nullptr) *option.bound_toggle = picked == 1;
        if (option.toggle_object != nullptr) option.toggle_object->SetCurrentValue(picked == 1);
        break;
      }
      case Option::list: {
        // Cancelling the value question cancels the whole getter. The method returns true with the
        // answer cancel, because false would count as a refusal and be printed. The option keeps
        // its old value.
        if (!read_value(std::wstring(option.name.LocalOptionName()))) {
          answer = cancel;
          return true;
        }
        const std::wstring v = WithoutUnderscore(given);
        int picked = -1;
        for (std::size_t i = 0; i < option.values.size(); ++i) {
          if (Same(v, option.values[i].EnglishOptionValue()) ||
              Same(v, option.values[i].LocalOptionValue())) {
            picked = static_cast<int>(i);
          }
        }
        // The check comes before any state is written, so an unknown entry leaves the current
        // choice and the bound index as they were.
        if (picked < 0) {
          refusal = L"Unknown value of " + name + L": " + given;
          return false;
        }
        option.current = picked;
        if (option.bound_index != nullptr) *option.bound_index = picked;
        // The list index counts from 0, unlike the option index, and Ask resets it to -1.
        m_option_list_index = picked;
        break;
      }
      case Option::text: {
        if (!read_value(option.prompt)) {
          answer = cancel;
          return true;
        }
        if (option.bound_text != nullptr) *option.bound_text = given;
        m_string = given;
        break;
      }
      case Option::number:
      case Option::integer: {
        if (!read_value(option.prompt)) {
          answer = cancel;
          return true;
        }
        double number = 0.0;
        // An integer option takes a whole number in any spelling: "2.0" and "2e1" pass, "2.5" is
        // refused.
        if (!ParseNumber(given, number) ||
            (option.kind == Option::integer && number != std::floor(number))) {
          refusal = L"Not a number: " + given;
          return false;
        }
        // For an integer option the limits came from int arguments, so passing this check also
        // keeps the cast to int below within range.
        if (number < option.lower || number > option.upper) {
          refusal = L"The value of " + name + L" must lie from " + FormatNumber(option.lower) +
                    L" to " + FormatNumber(option.upper) + L".";
          return false;
        }
        if (option.bound_number != nullptr) *option.bound_number = number;
        if (option.bound_integer != nullptr) *option.bound_integer = static_cast<int>(number);
        m_number = number;
        break;
      }
    }
    // Set only after the value was accepted, so a refused value leaves the index at 0.
    m_option_index = static_cast<int>(index) + 1;
    answer = COrvexGet::option;
    return true;
  }
  // Ask looks for the name by the same rule before it calls this method, so words from there do
  // not come this far.
  refusal = L"Unknown option: " + name;
  return false;
}

COrvexGet::result COrvexGet::Ask(int question_kind) {
  // Clears the option chosen by an earlier question, which would otherwise still be reported if
  // this one is answered by something else.
  m_option_index = 0;
  m_option_list_index = -1;
  orvex::UserQuestion question;
  question.kind = static_cast<orvex::UserQuestionKind>(question_kind);
  question.caption = HostScripts::RunningCommandName();
  question.text = m_prompt;
  if (!m_prompt_default.empty()) question.text += L" <" + m_prompt_default + L">";
  // Each option as a person sees it, with its current value where it has one
  // (a list without a current entry shows none).
  for (const auto& option : m_options) {
    question.text += std::wstring(L" ") + option->name.LocalOptionName();
    const bool picks = option->kind == Option::toggle || option->kind == Option::list;
    // A shown option has its fixed value at entry 0. A current of -1 becomes a huge index in this
    // cast, which is why the sign is tested before the value is read.
    const std::size_t shown = picks ? static_cast<std::size_t>(option->current) : 0;
    if (option->current >= 0 && shown < option->values.size()) {
      question.text += std::wstring(L"=") + option->values[shown].LocalOptionValue();
    }
  }
  for (;;) {
    // An input that is not a word, whatever its reason, ends the question as cancelled.
    const HostScripts::Input input = HostScripts::NextInput(question);
    if (input.kind != HostScripts::Input::word) {
      m_result = cancel;
      return m_result;
    }
    const std::wstring& word = input.value.text;
    result answer = no_result;
    std::wstring refusal;
    bool accepted = false;
    m_option_refused = false;
    // Quotes switch off the reading as Enter or as an option, so a quoted "_Enter" or "Name=1"
    // goes to Accept as plain text, and a quoted empty word is an answer too.
    if (input.value.quoted) {
      accepted = Accept(word, answer, refusal);
    } else if (word.empty() || Same(word, L"_Enter")) {
      // A getter that accepts nothing reports that before any default is looked at, so
      // AcceptDefault is not called for it.
      if (m_accept_nothing) {
        answer = nothing;
        accepted = true;
      } else {
        accepted = AcceptDefault(answer);
        if (!accepted) refusal = L"An answer is needed.";
      }
    } else {
      // Without an equals sign the position is npos and substr takes the whole word as the name.
      // With "_Name=5" the name is "_Name" and the value "5".
      const std::size_t equals = word.find(L'=');
      const std::wstring name = word.substr(0, equals);
      bool is_option = false;
      const bool english = !name.empty() && name.front() == L'_';
      for (const auto& option : m_options) {
        // Only words that name one of this getter's options go to PickOption; the others may still
        // be a valid answer of another kind.
        if (option->Names(WithoutUnderscore(name), english)) is_option = true;
      }
      if (is_option) {
        const std::wstring value = equals != std::wstring::npos ? word.substr(equals + 1) : L"";
        accepted =
            PickOption(name, equals != std::wstring::npos ? &value : nullptr, answer, refusal);
        m_option_refused = !accepted;
      } else if (LooksLikeOption(word)) {
        // Words written like an option are refused here rather than passed to Accept, so a string
        // getter does not take a mistyped "_Nmae" as its text. Quoting the word gets it through.
        refusal = L"Unknown option: " + WithoutUnderscore(name);
        m_option_refused = true;
      } else if (question.kind != orvex::UserQuestionKind::Point &&
                 (word.rfind(L"<move ", 0) == 0 || word.rfind(L"<click ", 0) == 0 ||
                  word.rfind(L"<capture ", 0) == 0)) {
        // The mouse answers point questions only; in a script that is an error.
        refusal = word + L" answers only a point question.";
        m_option_refused = true;
      } else {
        // The call reaches the getter's own override, which knows what a plain word means for this
        // question.
        accepted = Accept(word, answer, refusal);
      }
    }
    if (accepted) {
      // Accepted includes cancel from an option's value question and no_result from a mouse move,
      // so both are echoed and returned like other answers.
      HostScripts::EchoAnswer(m_prompt, word);
      m_result = answer;
      return m_result;
    }
    OrvexApp().Print((refusal + L"\n").c_str());
    // A person is asked again; a script that went astray ends its command.
    if (m_option_refused && !input.value.asked) {
      HostScripts::RefuseScriptWord(input);
      m_result = cancel;
      return m_result;
    }
  }
}

// ---- COrvexGetNumber

COrvexGetNumber::COrvexGetNumber() { AcceptNumber(true); }

// Makes COrvexGetNumber::Accept refuse fractions: "3" and "3.0" pass, "3.5" does not.
COrvexGetInteger::COrvexGetInteger() { m_integer = true; }

void COrvexGetNumber::SetDefaultNumber(double number) {
  m_has_default = true;
  m_default = number;
}

void COrvexGetNumber::SetLowerLimit(double limit, bool equal_allowed) {
  m_has_lower = true;
  m_lower = limit;
  m_lower_equal = equal_allowed;
}

void COrvexGetNumber::SetUpperLimit(double limit, bool equal_allowed) {
  m_has_upper = true;
  m_upper = limit;
  m_upper_equal = equal_allowed;
}

COrvexGet::result COrvexGetNumber::GetNumber() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::Number));
}

// Replaces the base version and leaves m_option_refused alone, so a refused number alone does not
// end a script's command.
bool COrvexGetNumber::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  double number = 0.0;
  if (!ParseNumber(word, number)) {
    refusal = L"Not a number: " + word;
    return false;
  }
  if (m_integer && number != std::floor(number)) {
    refusal = L"A whole number is needed: " + word;
    return false;
  }
  // With a lower limit of 0 and equality not allowed, 0 is refused and 0.001 passes; with equality
  // allowed 0 passes too. The message is chosen by the same flag.
  if (m_has_lower && (number < m_lower || (!m_lower_equal && number == m_lower))) {
    refusal = std::wstring(m_lower_equal ? L"The number must be at least "
                                         : L"The number must be greater than ") +
              FormatNumber(m_lower) + L".";
    return false;
  }
  if (m_has_upper && (number > m_upper || (!m_upper_equal && number == m_upper))) {
    refusal = std::wstring(m_upper_equal ? L"The number must be at most "
                                         : L"The number must be less than ") +
              FormatNumber(m_upper) + L".";
    return false;
  }
  SetNumberResult(number);
  answer = COrvexGet::number;
  return true;
}

bool COrvexGetNumber::AcceptDefault(result& answer) {
  // Works only after SetDefaultNumber. The default gives the answer number, so the caller cannot
  // tell Enter from typing the value.
  if (!m_has_default) return false;
  SetNumberResult(m_default);
  answer = COrvexGet::number;
  return true;
}

// ---- COrvexGetOption

COrvexGet::result COrvexGetOption::GetOption() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::Option));
}

// ---- COrvexGetString

void COrvexGetString::SetDefaultString(const wchar_t* text) {
  m_has_default = true;
  m_default = text != nullptr ? text : L"";
}

COrvexGet::result COrvexGetString::GetString() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetString::Accept(const std::wstring& word, result& answer, std::wstring&) {
  // Every word that Ask passes on is an answer, including an empty one in quotes, so this getter
  // has nothing to refuse.
  SetStringResult(word);
  answer = string;
  return true;
}

bool COrvexGetString::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  SetStringResult(m_default);
  answer = string;
  return true;
}

// ---- COrvexGetPoint

// Calls the innermost waiting point getter's DynamicDraw last in every
// frame, on the overlay, while a getter waits.
class OrvexGetPointDrawing : public COrvexDisplayConduit {
 public:
  OrvexGetPointDrawing() : COrvexDisplayConduit(COrvexDisplayConduit::overlay) {}
  static OrvexGetPointDrawing& Instance() {
    // Never destroyed: the host's conduit list may go first at the process's end.
    static OrvexGetPointDrawing* drawing = new OrvexGetPointDrawing;
    // One shared instance serves all point getters, which lets it know which of several waiting
    // getters is the innermost.
    return *drawing;
  }
  void Push(COrvexGetPoint* getter) {
    // Registered again each time: conduits run in order, and this one comes last.
    Unregister();
    Register();
    Enable();
    // Getters nest when a second one asks while the first still waits. The list works as a stack
    // whose last entry is the one being drawn.
    m_waiting.push_back(getter);
  }
  void Pop(COrvexGetPoint* getter) {
    // Removes by value, so popping a getter that is no longer listed is harmless. This happens
    // regularly: GetPoint pops when it returns and the destructor pops again.
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), getter), m_waiting.end());
    if (m_waiting.empty()) {
      Disable();
      // Off the list while no getter waits: the host's conduits are the plug-ins'.
      Unregister();
    }
  }
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    if (m_waiting.empty()) return true;
    COrvexGetPoint* getter = m_waiting.back();
    // Until the mouse has given a point there is nothing to draw to. The device context is null,
    // so an override of DynamicDraw has to draw through the viewport.
    if (getter->HasMousePoint()) getter->DynamicDraw(nullptr, pipeline.Viewport(), getter->MousePoint());
    return true;
  }

 private:
  std::vector<COrvexGetPoint*> m_waiting;
};

// Hands the mouse over a view window to the getter that moves it.
class OrvexGetPointMouse : public HostViewWindows::MouseSink {
 public:
  // Holds a reference to a getter, so the sink must not outlive it; Mouse creates one for a single
  // move or click and puts the former sink back.
  explicit OrvexGetPointMouse(COrvexGetPoint& getter) : m_getter(getter) {}
  void OnViewMouse(COrvexView& view, UINT message, int x, int y, UINT flags) override {
    m_getter.ViewMouse(view, message, x, y, flags);
  }

 private:
  COrvexGetPoint& m_getter;
};

namespace {

// "<move X,Y>", "<click X,Y>", "<capture FILE>": the mouse's answers.
bool IsMouseWord(const std::wstring& word) {
  return word.rfind(L"<move ", 0) == 0 || word.rfind(L"<click ", 0) == 0 ||
         word.rfind(L"<capture ", 0) == 0;
}

bool ParsePixel(const std::wstring& text, int& x, int& y) {
  const std::size_t comma = text.find(L',');
  if (comma == std::wstring::npos) return false;
  double fx = 0.0;
  double fy = 0.0;
  // Pixels must be whole numbers, and the bound of a million keeps the casts to int in range.
  // "10,20" gives x 10 and y 20; "10.5,20" is refused. A second comma fails too, as it stays in
  // the y part.
  if (!ParseNumber(text.substr(0, comma), fx) || !ParseNumber(text.substr(comma + 1), fy) ||
      fx != std::floor(fx) || fy != std::floor(fy) || std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6) {
    return false;
  }
  x = static_cast<int>(fx);
  y = static_cast<int>(fy);
  return true;
}

}  // namespace

COrvexGetPoint::COrvexGetPoint() = default;
// The drawing instance keeps bare pointers, so the getter must be off its list before its memory
// goes.
COrvexGetPoint::~COrvexGetPoint() { OrvexGetPointDrawing::Instance().Pop(this); }

void COrvexGetPoint::SetBasePoint(const XG_3dPoint& point, bool) {
  m_base = point;
  m_has_base = true;
}

void COrvexGetPoint::DrawLineFromPoint(const XG_3dPoint& point, bool show) {
  // Passing false for show turns the line off, though the start point is still replaced.
  m_line_from = show;
  m_line_start = point;
}

void COrvexGetPoint::SetDefaultPoint(const XG_3dPoint& point) {
  m_has_default = true;
  m_default = point;
}

void COrvexGetPoint::Constrain(const XG_Plane& plane) {
  // An invalid plane switches the constraint off, and picks then fall on the viewport's
  // construction plane.
  m_has_plane = plane.IsValid();
  m_plane = plane;
}

// Nothing more is needed, since GetCS returns the viewport's construction plane whenever no plane
// is set.
void COrvexGetPoint::ConstrainToConstructionPlane(bool) { m_has_plane = false; }

// Takes effect in PickPoint only for a distance above 0 and with a base point set; zero or less
// turns it off.
void COrvexGetPoint::ConstrainDistanceFromBasePoint(double distance) { m_distance = distance; }

void COrvexGetPoint::AcceptNumber(bool accept, bool accept_zero) {
  COrvexGet::AcceptNumber(accept);
  m_accept_zero = accept_zero;
}

void COrvexGetPoint::SetDefaultNumber(double number) {
  m_has_default_number = true;
  m_default_number = number;
  // Shows the default in angle brackets after the prompt: 2.5 appears as <2.5>.
  SetCommandPromptDefault(FormatNumber(number).c_str());
}

COrvexGet::result COrvexGetPoint::GetPoint(COrvexHistoryRecord*, bool) {
  // Forgets the view of the previous question; a mouse answer sets it again.
  m_view = nullptr;
  OrvexGetPointDrawing::Instance().Push(this);
  // The destructor pops the getter however the function is left, by a return from the loop or by
  // an exception from Ask.
  struct Popped {
    COrvexGetPoint* getter;
    ~Popped() { OrvexGetPointDrawing::Instance().Pop(getter); }
  } popped{this};
  for (;;) {
    // Each round asks the same question afresh, so options changed in between appear with their
    // new values.
    const result answer = Ask(static_cast<int>(orvex::UserQuestionKind::Point));
    // A move or a capture answers nothing yet: the question stands.
    if (answer != no_result) return answer;
  }
}

XG_Plane COrvexGetPoint::GetCS(const COrvexViewport& viewport) const {
  return m_has_plane ? m_plane : viewport.ConstructionPlane();
}

void COrvexGetPoint::OnMouseMove(COrvexViewport&, const XG_3dPoint&, const POINT*) {}

void COrvexGetPoint::OnMouseMove(COrvexViewport& viewport, UINT, const XG_3dPoint& point,
                                 const POINT* window_point) {
  // Passes the move on to the shorter overload, so a subclass can override either form. An
  // override of this longer one has to call it here if the shorter one should still run.
  OnMouseMove(viewport, point, window_point);
}

void COrvexGetPoint::OnMouseDown(COrvexViewport&, UINT, const XG_3dPoint&, const POINT*) {}

void COrvexGetPoint::DynamicDraw(HDC, COrvexViewport& viewport, const XG_3dPoint& point) {
  // The viewport's colour is shared with whatever draws next, so it is saved here and put back at
  // the end.
  const XG_Color saved = viewport.DrawColor();
  const COLORREF tracking = OrvexApp().AppSettings().DisplaySettings().m_tracking_color;
  viewport.SetDrawColor(XG_Color(GetRValue(tracking), GetGValue(tracking), GetBValue(tracking)));
  if (m_line_from) viewport.DrawLine(m_line_start, point);
  viewport.SetDrawColor(saved);
}

bool COrvexGetPoint::PickPoint(COrvexView& view, int x, int y, XG_3dPoint& point,
                               std::wstring& refusal) const {
  const COrvexViewport& viewport = view.ActiveViewport();
  // The pick line through the pixel's centre, near plane to far plane.
  const XG_3dPoint near_point = viewport.ScreenToWorld(XG_3dPoint(x + 0.5, y + 0.5, 0.0));
  const XG_3dPoint far_point = viewport.ScreenToWorld(XG_3dPoint(x + 0.5, y + 0.5, 1.0));
  const XG_Plane plane = GetCS(viewport);
  if (!near_point.IsValid() || !far_point.IsValid() || !plane.IsValid()) {
    refusal = L"The view cannot map the pixel to a point.";
    return false;
  }
  // The plane's equation gives a signed value on each end of the pick line, and it changes
  // linearly in between.
  const double a = plane.ValueAt(near_point);
  const double b = plane.ValueAt(far_point);
  // Equal values mean that the line keeps its distance from the plane; the division below would
  // then be by zero or nearly so.
  if (std::fabs(a - b) < 1e-12) {
    refusal = L"The pick line runs along the plane.";
    return false;
  }
  // This is where the linear value reaches 0. With 5 at the near end and -15 at the far end, t is
  // 5 / 20 = 0.25, a quarter of the way along the line.
  const double t = a / (a - b);
  point = near_point + (far_point - near_point) * t;
  // Moves the point along its direction from the base to the set distance. With the base at the
  // origin and a distance of 10, (3,4,0) has length 5 and becomes (6,8,0).
  if (m_distance > 0.0 && m_has_base) {
    XG_3dVector from_base = point - m_base;
    // At the base point itself any direction is as good as another: keep the point.
    if (from_base.Length() > 1e-12) {
      from_base.Unitize();
      point = m_base + from_base * m_distance;
    }
  }
  return true;
}

COrvexGetPoint::MouseAnswer COrvexGetPoint::Mouse(const std::wstring& word,
                                                  std::wstring& refusal) {
  // The callers tested only the start of the word. The closing bracket must be there too, because
  // the slicing below drops the last character unseen.
  if (word.empty() || word.back() != L'>') {
    refusal = L"Not a mouse answer: " + word;
    return MouseAnswer::none;
  }
  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr) {
    refusal = L"There is no active view for " + word + L".";
    return MouseAnswer::none;
  }
  const std::size_t blank = word.find(L' ');
  const std::wstring verb = word.substr(1, blank - 1);
  // In "<move 10,20>" the blank is at 5 and the length is 12: the verb is the 4 characters from 1,
  // and the rest is the 12 - 5 - 2 = 5 characters from 6, "10,20".
  const std::wstring rest = word.substr(blank + 1, word.size() - blank - 2);
  if (verb == L"capture") {
    RECT rect{};
    view->GetClientRect(rect);
    orvex::DecodedImage image;
    std::string error;
    const std::string file = orvex_host::Utf8(rest);
    // The steps depend on their order: an empty name is refused before anything is drawn, and the
    // file is written only if the drawing succeeded.
    if (rest.empty() ||
        !HostDisplay::DrawView(*view, rect.right - rect.left, rect.bottom - rect.top,
                               HostDisplay::FrameOptions{}, image, &error) ||
        !orvex::WriteImageFile(file, image, &error)) {
      refusal = L"The view was not captured to " + rest + L": " + orvex_host::FromUtf8(error);
      return MouseAnswer::none;
    }
    return MouseAnswer::captured;
  }
  int x = 0;
  int y = 0;
  if (!ParsePixel(rest, x, y)) {
    refusal = L"Not a pixel (X,Y): " + word;
    return MouseAnswer::none;
  }
  XG_3dPoint point;
  // Checked before any input event is sent, so a pixel that cannot be mapped leaves the mouse
  // where it is. PickPoint has already filled in the refusal.
  if (!PickPoint(*view, x, y, point, refusal)) return MouseAnswer::none;
  const bool click = verb == L"click";
  // As a person moves the mouse: over the view's window, through the input
  // events. When another window covers the pixel the events go there, and
  // the pick is made here instead.
  if (HWND window = HostViewWindows::WindowFor(*view)) {
    OrvexGetPointMouse sink(*this);
    // The former sink is kept and restored after the pumping, because the new one lives on this
    // stack frame and an outer getter may have set its own.
    HostViewWindows::MouseSink* previous = HostViewWindows::SetMouseSink(&sink);
    // ViewMouse changes both members while the messages are pumped, so what an earlier move or
    // click left in them must be cleared first.
    m_view_events = 0;
    m_released = false;
    const POINT screen = orvex::input::OnWindow(window, x, y);
    orvex::input::MoveMouse(screen);
    orvex::PumpPendingMessages();
    if (click) {
      // Press and release are pumped one after the other, so the handlers for the press have run
      // before the button comes up.
      orvex::input::PressMouse(orvex::input::MouseButton::Left, screen);
      orvex::PumpPendingMessages();
      orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, screen);
      orvex::PumpPendingMessages();
    }
    HostViewWindows::SetMouseSink(previous);
    // With no event counted the view did not get the mouse, and the code goes on to make the pick
    // directly.
    if (m_view_events > 0 && !click) return MouseAnswer::moved;
    // A click is finished by the button coming up over the view, and its point is the one of the
    // release. If that event did not arrive, the click is carried out directly below.
    if (m_released) {
      SetPointResult(m_release_point);
      return MouseAnswer::clicked;
    }
  }
  const POINT window_point{x, y};
  m_view = view;
  COrvexViewport& viewport = view->ActiveViewport();
  // The host tracks the mouse itself: DynamicDraw gets it whatever the
  // subclass's mouse handling does.
  m_has_mouse = true;
  m_mouse = point;
  {
    // One frame for the move: the one after it.
    const HostMainFrame::HeldViewPaints held;
    OnMouseMove(viewport, 0, point, &window_point);
  }
  // The block above has to end first, so that the paints are no longer held when this redraw is
  // asked for.
  view->Redraw();
  if (!click) return MouseAnswer::moved;
  // The direct path runs the same handlers in the same order as the events would, move before
  // press, so a subclass cannot rely on a window message behind the call.
  OnMouseDown(viewport, MK_LBUTTON, point, &window_point);
  SetPointResult(point);
  return MouseAnswer::clicked;
}

void COrvexGetPoint::ViewMouse(COrvexView& view, UINT message, int x, int y, UINT flags) {
  XG_3dPoint point;
  std::wstring refusal;
  // A pixel that maps to no point is dropped before the counter goes up, so Mouse sees it as an
  // event that never came.
  if (!PickPoint(view, x, y, point, refusal)) return;
  ++m_view_events;
  m_view = &view;
  m_has_mouse = true;
  m_mouse = point;
  const POINT window_point{x, y};
  COrvexViewport& viewport = view.ActiveViewport();
  if (message == WM_MOUSEMOVE) {
    {
      // One frame for the move: the one after it.
      const HostMainFrame::HeldViewPaints held;
      OnMouseMove(viewport, flags, point, &window_point);
    }
    view.Redraw();
  } else if (message == WM_LBUTTONDOWN) {
    OnMouseDown(viewport, flags, point, &window_point);
  } else if (message == WM_LBUTTONUP) {
    // The release is only noted here, since this runs inside the message pumping; Mouse reads it
    // afterwards and sets the result.
    m_released = true;
    m_release_point = point;
  }
}

bool COrvexGetPoint::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  if (IsMouseWord(word)) {
    // A move or a capture is accepted with no_result, which lets Ask return without a refusal and
    // makes GetPoint ask again. Only a click is a real answer.
    switch (Mouse(word, refusal)) {
      case MouseAnswer::none:
        return false;
      case MouseAnswer::moved:
      case MouseAnswer::captured:
        answer = no_result;
        return true;
      case MouseAnswer::clicked:
        answer = point;
        return true;
    }
  }
  // A point needs a comma, so a word without one can only be a number here. "5" is tried as a
  // number, while "5,0" goes straight on to ParsePoint and becomes (5,0,0).
  if (word.find(L',') == std::wstring::npos) {
    double number = 0.0;
    if (ParseNumber(word, number) && COrvexGet::Accept(word, answer, refusal)) {
      // Zero needs permission of its own through the second argument of AcceptNumber; "-0"
      // compares equal and is treated alike.
      if (number == 0.0 && !m_accept_zero) {
        refusal = L"The number must not be 0.";
        return false;
      }
      return true;
    }
  }
  XG_3dPoint typed;
  if (!ParsePoint(word, typed)) {
    refusal = L"Not a point (x,y,z): " + word;
    return false;
  }
  // A typed point belongs to no view.
  m_view = nullptr;
  // A typed point is taken as written; only points from the mouse pass through PickPoint with its
  // plane and distance.
  SetPointResult(typed);
  answer = point;
  return true;
}

bool COrvexGetPoint::AcceptDefault(result& answer) {
  // A default number goes before a default point when both are set, in keeping with the prompt,
  // where SetDefaultNumber shows the number.
  if (m_has_default_number) {
    SetNumberResult(m_default_number);
    answer = number;
    return true;
  }
  if (!m_has_default) return false;
  m_view = nullptr;
  SetPointResult(m_default);
  answer = point;
  return true;
}

// ---- COrvexGetXform

COrvexGetXform::COrvexGetXform() = default;
COrvexGetXform::~COrvexGetXform() = default;

void COrvexGetXform::AppendObjects(const std::vector<const COrvexObject*>& objects) {
  for (const COrvexObject* object : objects) AppendObject(object);
}

void COrvexGetXform::AppendObject(const COrvexObject* object) {
  // Null entries are dropped here because DynamicDraw dereferences each stored pointer. The
  // objects are not owned and must outlive the getter's drawing.
  if (object != nullptr) m_objects.push_back(object);
}

COrvexGet::result COrvexGetXform::GetXform(COrvexHistoryRecord* history) {
  return GetPoint(history, false);
}

void COrvexGetXform::OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                                 const POINT* window_point) {
  // The transform is worked out once for each move and kept, so every frame drawn until the next
  // move uses the same one. On failure the identity replaces whatever ComputeXform left behind.
  m_have_xform = ComputeXform(viewport, point, m_xform);
  if (!m_have_xform) m_xform = XG_Xform::IdentityTransformation;
  COrvexGetPoint::OnMouseMove(viewport, flags, point, window_point);
}

void COrvexGetXform::DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) {
  if (m_have_xform) {
    COrvexDisplayPipeline pipeline(viewport);
    // Draws the objects at their transformed place without changing them, and the base class adds
    // its line afterwards.
    for (const COrvexObject* object : m_objects) pipeline.DrawObject(*object, m_xform);
  }
  COrvexGetPoint::DynamicDraw(dc, viewport, point);
}

// ---- COrvexGetObject

void COrvexGetObject::EnablePreSelect(bool enable, bool ignore_unacceptable) {
  m_preselect = enable;
  m_ignore_unacceptable = ignore_unacceptable;
}

void COrvexGetObject::EnableSubObjectSelect(bool enable) {
  if (enable) {
    OrvexUnsupported("COrvexGetObject::EnableSubObjectSelect(true)",
                     "picking faces and edges of objects");
  }
}

const COrvexObject* COrvexGetObject::Object(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return m_objects[static_cast<std::size_t>(index)];
}

bool COrvexGetObject::PickPoint(int index, XG_3dPoint& point) const {
  if (index < 0 || index >= ObjectCount()) return false;
  // m_picked runs parallel to m_objects, entry for entry, so the range check against ObjectCount
  // covers both.
  const Picked& picked = m_picked[static_cast<std::size_t>(index)];
  if (!picked.has_point) return false;
  point = picked.point;
  return true;
}

bool COrvexGetObject::CurveParameter(int index, double& parameter) const {
  if (index < 0 || index >= ObjectCount()) return false;
  const Picked& picked = m_picked[static_cast<std::size_t>(index)];
  if (!picked.on_curve) return false;
  parameter = picked.parameter;
  return true;
}

void COrvexGetObject::AddPicked(const COrvexObject* object, const XG_3dPoint* point) {
  Picked picked;
  if (point != nullptr) {
    picked.has_point = true;
    picked.point = *point;
  }
  // A curve always gets a parameter and a point that agree. The given point is replaced by the
  // closest one on the curve, and without a point the start of the curve is used.
  if (const XG_Curve* curve = XG_Curve::Cast(object->Geometry())) {
    double t = curve->Domain()[0];
    // A curve whose closest point cannot be found is taken at its start.
    if (point == nullptr || !curve->GetClosestPoint(*point, &t)) t = curve->Domain()[0];
    picked.on_curve = true;
    picked.parameter = t;
    picked.has_point = true;
    picked.point = curve->PointAt(t);
  }
  // Both lists must grow together, since the index of an object is also the index of its pick.
  m_objects.push_back(object);
  m_picked.push_back(picked);
}

COrvexGet::result COrvexGetObject::GetObjects(int minimum, int maximum) {
  // A maximum of 0 means no upper limit, and a negative minimum is treated as 0.
  m_minimum = minimum < 0 ? 0 : minimum;
  m_maximum = maximum;
  m_objects.clear();
  m_picked.clear();
  if (m_preselect) {
    if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) {
      COrvexObjectIterator it(*doc);
      it.IncludeLights();
      bool refused = false;
      std::vector<const COrvexObject*> selected;
      for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
        // m_filter is a bit mask of object types. Selected objects outside it are not collected
        // but remembered in refused, which can rule out the whole selection below.
        if (!object->IsSelected()) continue;
        if ((static_cast<unsigned int>(object->ObjectType()) & m_filter) == 0) {
          refused = true;
          continue;
        }
        selected.push_back(object);
      }
      // The selection is taken whole or not at all: with three objects selected and a maximum of 2
      // the user is asked instead. An empty selection does not fit even with a minimum of 0.
      const bool fits = !selected.empty() && static_cast<int>(selected.size()) >= m_minimum &&
                        (m_maximum == 0 || static_cast<int>(selected.size()) <= m_maximum);
      if (fits && (!refused || m_ignore_unacceptable)) {
        for (const COrvexObject* object : selected) AddPicked(object, nullptr);
        return COrvexGet::object;
      }
    }
  }
  // A getter given no prompt still says what it asks for.
  if (*CommandPrompt() == L'\0') SetCommandPrompt(m_maximum == 1 ? L"Select object" : L"Select objects");
  for (;;) {
    const result answer = Ask(static_cast<int>(orvex::UserQuestionKind::Object));
    // Enter after the objects picked ends the picking.
    if (answer == nothing && ObjectCount() > 0 && ObjectCount() >= m_minimum) {
      // Ask has recorded nothing as the result, which must become object so that the stored result
      // agrees with the returned one.
      SetResult(COrvexGet::object);
      SelectPicked();
      return COrvexGet::object;
    }
    if (answer != COrvexGet::object) return answer;
    // A picked group can add several objects at once and pass the maximum, so the test is for at
    // least, not for equal. With one object picked and a maximum of 2, a group of three brings the
    // count to 4.
    if (m_maximum != 0 && ObjectCount() >= m_maximum) {
      SelectPicked();
      return answer;
    }
  }
}

void COrvexGetObject::SelectPicked() {
  // A pick that ignores the selection replaces it, as picking in a view does;
  // a getter that may take the selection leaves it alone.
  if (m_preselect) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // The old selection must go first; clearing it after the loop would also undo the picks.
  doc->UnselectAll();
  for (const COrvexObject* picked : m_objects) picked->Select(true);
}

namespace {

// The document's object (lights included) named by the word or with the id it spells.
const COrvexObject* FindObject(const COrvexDoc& doc, const std::wstring& word) {
  XG_UUID id;
  // A word that can be read as an id is compared with ids only, so an object whose name looks like
  // an id is not found by that name. Where several objects share a name, the first one met is
  // returned.
  const bool by_id = XG_UuidFromString(word.c_str(), id);
  COrvexObjectIterator it(doc);
  it.IncludeLights();
  for (const COrvexObject* candidate = it.First(); candidate != nullptr; candidate = it.Next()) {
    if (by_id ? candidate->ModelObjectId() == id : candidate->Attributes().Name() == word.c_str()) {
      return candidate;
    }
  }
  return nullptr;
}

}  // namespace

bool COrvexGetObject::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) {
    refusal = L"There is no document.";
    return false;
  }
  // A name may hold '@' itself: the whole word first.
  std::wstring name = word;
  const COrvexObject* found = FindObject(*doc, word);
  bool has_point = false;
  XG_3dPoint point;
  // Splits at the last '@', since the coordinates hold none: "a@b@1,2,0" means the object "a@b"
  // picked at (1,2,0).
  const std::size_t at = word.rfind(L'@');
  if (found == nullptr && at != std::wstring::npos) {
    name = word.substr(0, at);
    found = FindObject(*doc, name);
    if (found != nullptr) {
      if (!ParsePoint(word.substr(at + 1), point)) {
        refusal = L"Not a point (x,y,z) after @: " + word.substr(at + 1);
        return false;
      }
      has_point = true;
    }
  }
  if (found == nullptr) {
    refusal = L"No object is named " + name + L".";
    return false;
  }
  if ((static_cast<unsigned int>(found->ObjectType()) & m_filter) == 0) {
    refusal = L"The object " + name + L" is not of a kind this command takes.";
    return false;
  }
  auto picked_already = [this](const COrvexObject* object) {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
  };
  // Refusing duplicates keeps ObjectCount honest, as the minimum and maximum are checked against
  // it.
  if (picked_already(found)) {
    refusal = L"The object " + name + L" is picked already.";
    return false;
  }
  // An index below 0 means that the object is taken alone, either because group picking is off or
  // because it is in no group.
  const int group = m_group_select ? doc->GroupTable().TopGroupIndex(found->ModelObjectId()) : -1;
  if (group < 0) {
    AddPicked(found, has_point ? &point : nullptr);
  } else {
    XG_SimpleArray<const COrvexObject*> members;
    doc->GroupTable().GroupMembers(group, members);
    for (int i = 0; i < members.Count(); ++i) {
      const COrvexObject* member = members[i];
      if (picked_already(member)) continue;
      // Members of other kinds are left out silently, whereas naming such an object directly is
      // refused. The named object has already passed the filter above.
      if (member != found &&
          (static_cast<unsigned int>(member->ObjectType()) & m_filter) == 0) {
        continue;
      }
      // The typed point belongs to the named object alone; other curves of the group are taken at
      // their start.
      AddPicked(member, member == found && has_point ? &point : nullptr);
    }
  }
  answer = object;
  return true;
}

bool COrvexGetObject::AcceptDefault(result& answer) {
  // Enter ends the picking once enough objects are picked.
  if (ObjectCount() == 0 || ObjectCount() < m_minimum) return false;
  answer = nothing;
  return true;
}

// ---- COrvexGetView

COrvexGet::result COrvexGetView::GetView() {
  // Clears the earlier view, so a cancelled question does not leave the old one in place.
  m_view = nullptr;
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetView::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc != nullptr) {
    XG_SimpleArray<COrvexView*> views;
    doc->GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i) {
      // Names are compared without regard to case, and the first view that matches is taken.
      if (orvex::CompareNoCase(views[i]->MainViewport().Name().Array(), word.c_str()) == 0) {
        m_view = views[i];
        answer = view;
        return true;
      }
    }
  }
  refusal = L"No view is named " + word + L".";
  return false;
}

bool COrvexGetView::AcceptDefault(result& answer) {
  COrvexView* active = OrvexApp().ActiveView();
  // Enter means the active view; without one there is no default, and the question is asked again.
  if (active == nullptr) return false;
  m_view = active;
  answer = view;
  return true;
}

// ---- COrvexGetColor

void COrvexGetColor::SetDefaultColor(const XG_Color& color) {
  m_has_default = true;
  m_default = color;
}

COrvexGet::result COrvexGetColor::GetColor() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetColor::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  int channels[3] = {0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  bool fits = true;
  for (;;) {
    const std::size_t comma = word.find(L',', start);
    double number = 0.0;
    // A channel out of range is refused rather than clamped: 256 is a typing slip.
    if (count == 3 || !ParseNumber(word.substr(start, comma - start), number) ||
        number != std::floor(number) || number < 0.0 || number > 255.0) {
      fits = false;
      break;
    }
    // The count is tested before this write, so a fourth part ends the loop instead of writing
    // past the array. "255,128,0" fills the three channels in order.
    channels[count++] = static_cast<int>(number);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  // Fewer than three parts leave fits true, so the count must be tested as well: "10,20" parses
  // cleanly but stops at 2.
  if (!fits || count != 3) {
    refusal = L"Not a colour (R,G,B with each from 0 to 255): " + word;
    return false;
  }
  m_color = XG_Color(channels[0], channels[1], channels[2]);
  answer = color;
  return true;
}

bool COrvexGetColor::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  // Copies the default into the result, so the caller reads the colour from one place whether it
  // was typed or confirmed with Enter.
  m_color = m_default;
  answer = color;
  return true;
}
