/*
 * Cuts the element at the front of a clone script: a bracketed setup string to reopen with, or the
 * text up to the next "(" to send.
 */
#include "comm/clone_script.h"

CloneScriptElement NextScriptElement(std::string_view script) {
  CloneScriptElement element;
  if (script.empty()) return element;
  if (script.front() == '(') {
    const size_t close = script.find(')', 1);
    element.kind = CloneScriptElement::Kind::kReopen;
    element.text = close == std::string_view::npos ? script.substr(1) : script.substr(1, close - 1);
    // The two brackets are counted, so "(9600,N,8,1)" takes 12 characters; without ")" the length
    // is one more than what is left.
    element.length = element.text.size() + 2;
    return element;
  }
  const size_t open = script.find('(');
  element.kind = CloneScriptElement::Kind::kSend;
  element.text = open == std::string_view::npos ? script : script.substr(0, open);
  element.length = element.text.size();
  return element;
}
