// The help mark-up: one left-to-right scan over the page that resolves the
// conditional blocks, the "$" and "@" tokens, the popups and the headings.
// A replaced span is scanned again from its second character on, so a
// kept block that begins with a directive leaves that directive as written;
// a span replaced by nothing is scanned from its start, where the text that
// followed it now stands.

#include <climits>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpScan.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CommandBinding.h"

namespace {

enum : int {
  TextClick = 337,
  TextRightClick = 339,
  TextRightButton = 341,
  TextPrintScreen = 342,
  TextDeleteKey = 344,
  TextSeeAlso = 345,
};

// ExpandMarkup branches on the index of the entry found: 0 for "@", 1 for "$", 2 for "<" and 3 for
// "href=". The last has no branch, so the scan just steps over it. An entry put in anywhere but at
// the end would shift these numbers.
const ArrayP<String>& SearchList() {
  // Built once, on first use; the guard of function statics serialises it.
  static const ArrayP<String> list(String("@ $ < href="), String(" "));
  return list;
}

// Near the end of the text the compared piece is cut short and so differs from the word; the test
// stays inside the text. p itself must lie within it.
bool WordAt(const String& text, int p, const char* word) {
  const QLatin1String w(word);
  return QStringRef(&text, p, std::min(int(w.size()), text.size() - p)).compare(w, Qt::CaseInsensitive) == 0;
}

// The name after a definition directive: up to the first "{" or line end.
String DefinedName(const String& text, int from) {
  // For "@ifDef_ABC{x}" the caller passes the position after "_" and gets "ABC". Without a "{" the
  // name runs on to the end of the line, spaces included.
  int end = from;
  while (end < text.size() && text.At(end) != QLatin1Char('{') && text.At(end) != QLatin1Char('\r') &&
         text.At(end) != QLatin1Char('\n'))
    ++end;
  return text.mid(from, end - from);
}

String StripKeyPlus(const String& text) { return String(text).StripChars("+"); }

String ModifierText(int modifier) { return StripKeyPlus(KeyText(modifier, 0)); }

// The shortcut text of a command (with its value when one is given).
String CommandKeyText(int command, int value, bool withValue) {
  Application* app = Application::Get();
  if (!app) return String();
  // The lookup key includes withValue, so a command with a value is looked up apart from the same
  // command without one. No application or no binding gives an empty text, which makes ExpandKey
  // yield nothing.
  const CommandBinding* binding =
      FindBindingOfKey(app->Bindings(), BindingKey{IdNum(command), value, withValue});
  if (!binding) return String();
  return binding->IsMouse() ? MouseBindingText(*binding) : ShortcutText(binding);
}

String KeyCombination(const String& name) {
  int modifiers = 0;
  int key = 0;
  // "ctl+shift+F5" sets the control and shift flags and makes the key Qt::Key_F1 + 5 - 1, which is
  // Key_F5. A part that matches no test is passed over, and of several keys the last one counts.
  for (const QString& part : name.split(QLatin1Char('+'))) {
    const String p(part);
    if (p.Equals("alt"))
      modifiers |= Qt::AltModifier;
    else if (p.Equals("ctrl") || p.Equals("ctl"))
      modifiers |= Qt::ControlModifier;
    else if (p.Equals("shift"))
      modifiers |= Qt::ShiftModifier;
    else if (p.Equals("meta"))
      modifiers |= Qt::MetaModifier;
    else if (p.size() == 2 && p.At(0) == QLatin1Char('F') && p.At(1).isDigit())
      key = Qt::Key_F1 + p.At(1).digitValue() - 1;
    else if (p.size() == 1 && p.At(0).unicode() < 256)
      key = p.At(0).unicode();
  }
  return KeyText(modifiers, key);
}

}  // namespace

String Help::SupportAddress() { return String("support@example.com"); }

// Tries three readings in turn: a list of related topics, a number, then a known word. A word that
// fits none gives an empty text, and ExpandMarkup then takes the token out of the page.
String Help::ExpandDollar(const String& token) const {
  String t = token;
  if (t.startsWith(QLatin1Char('$'))) t.remove(0, 1);
  t.StripChars("{}");
  t.StripChars("[]");
  if (t.startsWith(QLatin1String("RELATED:"), Qt::CaseInsensitive)) {
    String links;
    const int names = t.indexOf(QLatin1Char(':')) + 1;
    for (const QString& part : t.mid(names).split(QRegExp("[,}]"))) {
      // A name without an entry is left out of the list, so a stale reference makes no dead link.
      const int i = FindEntry(String(part));
      if (i < 0) continue;
      String title = EntryAt(i).title;
      title.StripChars(String(QStringLiteral(" \t\r\n\u00b7")));
      links += Tr(IdNum(TextSeeAlso)) + ": <a class='related' href='" + part + "'>" + title + "</a>";
    }
    return links;
  }
  // A leading digit makes the token the id of a translated text: "$337" gives Tr of 337.
  if (t.At(0).isDigit()) return Tr(IdNum(t.ToInt()));
  String result;
  if (t.Equals("RCLICK"))
    result = Tr(IdNum(TextRightClick));
  else if (t.Equals("LCLICK") || t.Equals("Click"))
    result = Tr(IdNum(TextClick));
  else if (t.Equals("R_BUTTON"))
    result = Tr(IdNum(TextRightButton));
  if (t.At(0).isUpper() && !result.isEmpty()) result[0] = result.At(0).toUpper();
  return result;
}

String Help::ExpandKey(const String& token) const {
  String k;
  // "@K($12/3)" asks for the shortcut of command 12 with value 3, "@K($12)" for that of command 12
  // without one. This form is tested first, because its text also begins with plain "@K(".
  if (token.startsWith(QLatin1String("@K($"), Qt::CaseInsensitive)) {
    const String rest = String::SplitAt(token.mid(4), ")");
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0)
      k = CommandKeyText(String(rest.left(slash)).ToInt(), String(rest.mid(slash + 1)).ToInt(), true);
    else
      k = CommandKeyText(rest.ToInt(), 0, false);
  } else if (token.startsWith(QLatin1String("@K("), Qt::CaseInsensitive)) {
    // The control-and-arrow names are tested before the general "+" case, because KeyCombination
    // knows no arrows and would keep the modifier alone.
    const String name = String::SplitAt(token.mid(3), ")");
    if (name.Equals("l_arrow"))
      k = "&larr;";
    else if (name.Equals("r_arrow"))
      k = "&rarr;";
    else if (name.Equals("u_arrow"))
      k = "&uarr;";
    else if (name.Equals("d_arrow"))
      k = "&darr;";
    else if (name.Equals("PrintScreen"))
      k = KeyText(Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_3);
    else if (name.Equals("alt"))
      k = ModifierText(Qt::AltModifier);
    else if (name.Equals("ctrl") || name.Equals("ctl"))
      k = ModifierText(Qt::ControlModifier);
    else if (name.Equals("shift"))
      k = ModifierText(Qt::ShiftModifier);
    else if (name.Equals("meta"))
      k = ModifierText(Qt::MetaModifier);
    else if (name.Equals("ctl+l_arrow"))
      k = KeyText(Qt::ControlModifier, 0) + "&larr;";
    else if (name.Equals("ctl+r_arrow"))
      k = KeyText(Qt::ControlModifier, 0) + "&rarr;";
    else if (name.size() >= 2 && name.contains(QLatin1Char('+')))
      k = KeyCombination(name);
    else if (name.Equals("help"))
      k = CommandKeyText(169, 0, false);
    else if (name.Equals("delete"))
      k = Tr(IdNum(TextDeleteKey));
    else if (name.Equals("prtscrn"))
      k = Tr(IdNum(TextPrintScreen));
  }
  if (k.isEmpty()) return String();
  // The Mac key symbols become numeric character references, so the page carries them as plain
  // ASCII.
  k.replace(QChar(0x2318), QLatin1String("&#x2318;"));
  k.replace(QChar(0x2303), QLatin1String("&#x2303;"));
  k.replace(QChar(0x2325), QLatin1String("&#x2325;"));
  k.replace(QChar(0x21E5), QLatin1String("&#x21e5;"));
  k.replace(QChar(0x21E7), QLatin1String("&#x21e7;"));
  return "<span class='key'>&nbsp;" + k + "&nbsp;</span>";
}

// One scan serves two requests. With parms.popup at -1 the page keeps its text and its popups
// become links; with a number from 0 up, the text is exchanged for the content of that popup. Both
// count popups in text order, which is how the number in a link finds its popup again.
Error Help::ExpandMarkup(ByteArray& page, const HelpParms& parms) {
  // The length stops at the first zero byte; what follows one in the entry is dropped.
  String v(QString::fromUtf8(page.constData(), int(qstrnlen(page.constData(), uint(page.size())))));
  v.replace(QLatin1String("%EMAIL%"), SupportAddress());

  const ArrayP<String>& list = SearchList();
  int from = 0;
  int popups = 0;
  int wanted = parms.popup;
  // Set by the PC conditions, cleared by "@ifmac" and by "@else" itself; the other conditions
  // leave it alone. So "@ifpc{a}@else{b}" comes out as "b" and "@ifmac{a}@else{b}" as "a".
  bool elseFlag = false;
  // Each popup page made must be smaller than the last: a popup inside the
  // popup style would otherwise make pages for ever.
  int lastPopupContent = INT_MAX;
  static const String keySeparators(":<>)}");
  static const String dollarSeparators(" <>()[].,:;-&\r\n");

  for (;;) {
    int which = 0;
    const int p = FindFirstOf(v, list, from, &which);
    if (p < 0) break;
    from = p + list[which]->size();
    int spanEnd = -1;
    String u;

    if (which == 0) {
      // Conditions: each keeps or drops the block that follows its word.
      int word = 0;
      // -1 means no condition word was found, 0 drops the block and 1 keeps it. word is the length
      // of the directive up to its block: 10 for "@ifDef_ABC{x}".
      int keep = -1;
      if (WordAt(v, p, "@if0")) {
        keep = 0;
        word = 4;
      } else if (WordAt(v, p, "@ifDef_")) {
        const String name = DefinedName(v, p + 7);
        // The query asks whether the name is undefined, hence the reversed values here compared
        // with "@ifNDef_".
        keep = Ask(HelpQueryUndefined, name) ? 0 : 1;
        word = 7 + name.size();
      } else if (WordAt(v, p, "@ifNDef_")) {
        const String name = DefinedName(v, p + 8);
        keep = Ask(HelpQueryUndefined, name) ? 1 : 0;
        word = 8 + name.size();
      } else if (WordAt(v, p, "@ifmac")) {
        keep = 1;
        word = 6;
        elseFlag = false;
      } else if (WordAt(v, p, "@ifpc") || WordAt(v, p, "@ifWin")) {
        keep = 0;
        word = WordAt(v, p, "@ifpc") ? 5 : 6;
        elseFlag = true;
      } else if (WordAt(v, p, "@ifNoWeb")) {
        keep = 1;
        word = 8;
      } else if (WordAt(v, p, "@else")) {
        keep = elseFlag ? 1 : 0;
        word = 5;
        elseFlag = false;
      }
      if (keep >= 0) {
        // The span covers the word and its block, since spaces inside braces do not end an
        // operand. When a space follows the word directly, the span is the word alone: it vanishes
        // and the text behind it stays.
        spanEnd = OperandEnd(v, p);
        if (keep == 1 && p + word < spanEnd) {
          u = ReadOperand(v.mid(p + word, spanEnd - p - word), 0);
          u.StripChars("{");
          u.StripChars("}");
        }
      } else if (WordAt(v, p, "@K(")) {
        spanEnd = OperandEnd(v, p, keySeparators);
        u = ExpandKey(v.mid(p, spanEnd - p));
      } else if (WordAt(v, p, "@I(")) {
        spanEnd = OperandEnd(v, p);
        String number = v.mid(p + 2, spanEnd - p - 2);
        number.StripChars("()");
        const int n = number.ToInt();
        if (n != 0) {
          Ask(n, String(), &u);
          u.replace(QLatin1String("\n"), QLatin1String("<br>"));
        }
      }
      // "@ico(", "@ico!", "@ico_" and "@K" without "(" stay for the browser.
    } else if (which == 1) {
      const QChar next = v.At(p + 1);
      const bool bracketed = next == QLatin1Char('{') || next == QLatin1Char('(') ||
                             next == QLatin1Char('[') || next == QLatin1Char('<');
      // Inside brackets OperandEnd passes over separators, so such a token may hold spaces and
      // dots. A plain token ends before them: "$RCLICK." leaves its dot in the page.
      spanEnd = bracketed ? OperandEnd(v, p, keySeparators) : PlainTokenEnd(v, p, dollarSeparators);
      u = ExpandDollar(v.mid(p, spanEnd - p));
    } else if (which == 2 && WordAt(v, p, "<popup")) {
      MarkupElement element;
      const int stop = ReadElement(v, p, element);
      String caption = element.attributes.value("display");
      if (caption.isEmpty()) caption = element.attributes.value("text");
      if (wanted == -1) {
        spanEnd = stop;
        // In "intro.htm" the first link goes to "popup_0_intro.htm", a name that LoadResource
        // takes apart again. The closing tag lies outside the replaced span and stays in the page.
        u = "<a href=\"popup_" + String::FromInt(popups) + "_" + parms.page + "\">" + caption + "</a><!--" +
            element.content + "-->";
        ++popups;
      } else if (popups == wanted && element.content.size() < lastPopupContent) {
        lastPopupContent = element.content.size();
        v = "<qt type='detail'><HTML><HEAD> <meta http-equiv='Content-Type' content='text/html; charset=" +
            String("utf-8") + "' /></HEAD><BODY> " + "<div style='" + popupStyle + "'>" + element.content +
            "</div></body></html>";
        v.replace(QLatin1String("/*"), QLatin1String("<!--"));
        v.replace(QLatin1String("*/"), QLatin1String("-->"));
        // The content was cut out unexpanded, so the new page is scanned from its beginning for
        // tokens of its own.
        from = 1;
        wanted = 0;
      } else {
        ++popups;
      }
    } else if (which == 2 && WordAt(v, p, "<h1>")) {
      // from already lies behind this "<", so the same heading is not met a second time.
      v.insert(p + 4, QLatin1String("&nbsp;"));
    }

    if (spanEnd >= 0) {
      v.replace(p, spanEnd - p, u);
      if (u.isEmpty()) from = p;
    }
  }
  page = v.toUtf8();
  return Error();
}
