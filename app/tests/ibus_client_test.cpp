// A real IBus client against a private ibus-daemon that starts the engine
// from its component file: keys in, composition, lists and commits out.
// Run by ibus_test.sh, which sets the daemon up.
#include <ibus.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Totals reported at the end of main; any failure makes the exit status 1.
int failures = 0, checks = 0;

// Records a result and carries on, so one failed step never stops the later scenarios from running
// and reporting.
void check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// What one input context has been told.
struct Seen {
  std::string committed;
  std::string preedit;
  bool preeditVisible = false;
  std::vector<std::string> table;
  // Stays -1 when the last table hid its cursor, so a cursor check cannot pass on a stale
  // position.
  int cursor = -1;
  bool tableVisible = false;
  std::string auxiliary;
  // Each entry reads "key=label=on" or "key=label=off"; main matches on these pieces.
  std::vector<std::string> properties;
};

// Drains every pending event of the default GLib context, then tests the predicate, then sleeps
// about a millisecond, until the predicate holds or ms milliseconds pass; with no predicate it
// always waits the full time. It returns nothing, so callers check the state themselves after a
// timeout.
void spin(int ms, const std::function<bool()>& until = {}) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (g_get_monotonic_time() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    if (until && until()) return;
    g_usleep(1000);
  }
}

struct Client {
  IBusInputContext* ctx = nullptr;
  Seen seen;

  // The handlers below get &seen as their data pointer, so a Client must stay where it was built;
  // the capabilities ask for preedit, tables, auxiliary text and properties, which are what the
  // handlers record.
  Client(IBusBus* bus, const char* name) {
    ctx = ibus_bus_create_input_context(bus, name);
    ibus_input_context_set_capabilities(ctx, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS |
                                                 IBUS_CAP_AUXILIARY_TEXT | IBUS_CAP_PROPERTY);
    // The unary plus turns each capture-free lambda into a plain function pointer, which
    // G_CALLBACK needs.
    g_signal_connect(
        ctx, "commit-text",
        G_CALLBACK(+[](IBusInputContext*, IBusText* t, Seen* s) { s->committed += ibus_text_get_text(t); }), &seen);
    g_signal_connect(ctx, "update-preedit-text",
                     G_CALLBACK(+[](IBusInputContext*, IBusText* t, guint, gboolean visible, Seen* s) {
                       s->preedit = ibus_text_get_text(t);
                       s->preeditVisible = visible;
                     }),
                     &seen);
    g_signal_connect(ctx, "hide-preedit-text",
                     G_CALLBACK(+[](IBusInputContext*, Seen* s) { s->preeditVisible = false; }), &seen);
    g_signal_connect(
        ctx, "update-lookup-table",
        G_CALLBACK(+[](IBusInputContext*, IBusLookupTable* table, gboolean visible, Seen* s) {
          // The list is rebuilt from scratch on each update, so it only holds the table last sent.
          s->table.clear();
          for (guint i = 0; i < ibus_lookup_table_get_number_of_candidates(table); ++i)
            s->table.push_back(ibus_text_get_text(ibus_lookup_table_get_candidate(table, i)));
          s->cursor = ibus_lookup_table_is_cursor_visible(table) ? int(ibus_lookup_table_get_cursor_pos(table)) : -1;
          s->tableVisible = visible;
        }),
        &seen);
    g_signal_connect(ctx, "hide-lookup-table", G_CALLBACK(+[](IBusInputContext*, Seen* s) { s->tableVisible = false; }),
                     &seen);
    g_signal_connect(ctx, "update-auxiliary-text", G_CALLBACK(+[](IBusInputContext*, IBusText* t, gboolean, Seen* s) {
                       s->auxiliary = ibus_text_get_text(t);
                     }),
                     &seen);
    g_signal_connect(ctx, "register-properties", G_CALLBACK(+[](IBusInputContext*, IBusPropList* list, Seen* s) {
                       s->properties.clear();
                       // No count is read here; the loop stops at the first index for which
                       // ibus_prop_list_get gives null.
                       for (guint i = 0;; ++i) {
                         IBusProperty* p = ibus_prop_list_get(list, i);
                         if (!p) break;
                         IBusText* label = ibus_property_get_label(p);
                         s->properties.push_back(std::string(ibus_property_get_key(p)) + "=" +
                                                 (label ? ibus_text_get_text(label) : "") + "=" +
                                                 (ibus_property_get_state(p) == PROP_STATE_CHECKED ? "on" : "off"));
                       }
                     }),
                     &seen);
  }

  // The pause gives the daemon time to pass the focus on before any key is sent.
  void focus() {
    ibus_input_context_focus_in(ctx);
    spin(100);
  }

  // Sends a press and its release with keycode 0 and returns only whether the press was handled;
  // the 20 ms spin lets the resulting signals arrive before the caller reads seen.
  bool key(guint keyval, guint state = 0) {
    const gboolean handled = ibus_input_context_process_key_event(ctx, keyval, 0, state);
    ibus_input_context_process_key_event(ctx, keyval, 0, state | IBUS_RELEASE_MASK);
    spin(20);
    return handled;
  }

  void type(const std::string& letters) {
    // Each byte goes through unsigned char so that a byte above 127 is not sign-extended into a
    // huge keyval; ASCII letters map to keysyms of the same value.
    for (char c : letters) key(guint(static_cast<unsigned char>(c)));
  }

  void waitForTable() {
    // Waits up to 3 s for a visible table with at least one candidate.
    spin(3000, [&] { return seen.tableVisible && !seen.table.empty(); });
  }
};

}  // namespace

int main() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  // Up to 3 s for the bus to connect; without a daemon the run fails at once.
  spin(3000, [&] { return ibus_bus_is_connected(bus); });
  if (!ibus_bus_is_connected(bus)) {
    std::printf("FAIL: no ibus-daemon\n");
    return 1;
  }

  Client a(bus, "gtk3-im:zarvik-test");
  a.focus();
  ibus_input_context_set_engine(a.ctx, "zarvik");
  // Up to 10 s for the context to report the requested engine by name.
  spin(10000, [&] {
    IBusEngineDesc* desc = ibus_input_context_get_engine(a.ctx);
    return desc && std::string(ibus_engine_desc_get_name(desc)) == "zarvik";
  });
  // Focus again so the newly started engine gets a focus-in.
  a.focus();

  // A word typed at once, while the engine may still be starting: its keys
  // are kept until it is ready, none lost and none passed on.
  bool passed = false;
  // No pause happens between keys beyond key's own 20 ms, so these arrive while the engine may
  // still be starting; passed becomes true if any press comes back unhandled.
  for (char c : std::string("ami")) passed |= !a.key(guint(c));
  check(!passed, "keys typed while the engine starts are taken");
  spin(10000, [&] { return a.seen.preedit == "আমি"; });
  // Its composition, its list, and Space commits it with a space.
  check(a.seen.preedit == "আমি" && a.seen.preeditVisible, "preedit of ami: " + a.seen.preedit);
  a.waitForTable();
  check(!a.seen.table.empty() && a.seen.table[0] == "আমি", "list of ami starts with আমি");
  // Space must be handled by the engine, not passed through, and it commits the word followed by a
  // space.
  check(a.key(IBUS_KEY_space), "space after a word is the input method's");
  check(a.seen.committed == "আমি ", "committed: " + a.seen.committed);
  check(!a.seen.preeditVisible, "no composition after the commit");

  // Next-word predictions: Tab selects the first, Space types it.
  spin(500, [&] { return a.seen.tableVisible && a.seen.auxiliary.find("next word") != std::string::npos; });
  if (a.seen.tableVisible && !a.seen.table.empty()) {
    const std::string first = a.seen.table[0];
    check(a.key(IBUS_KEY_Tab), "Tab selects a prediction");
    check(a.seen.cursor == 0, "first prediction selected");
    a.seen.committed.clear();
    check(a.key(IBUS_KEY_space), "Space picks the prediction");
    check(a.seen.committed == first + " ", "prediction typed: " + a.seen.committed);
  } else {
    check(false, "predictions shown after a committed word");
  }
  // Escape closes the predictions so the next scenario starts from an empty composition.
  a.key(IBUS_KEY_Escape);

  // Arrow keys move through the list; Enter commits the selected word.
  a.seen.committed.clear();
  a.type("ki");
  a.waitForTable();
  // A copy, since the Down key's update replaces seen.table; with one candidate or none this
  // scenario checks nothing.
  const auto list = a.seen.table;
  if (list.size() > 1) {
    a.key(IBUS_KEY_Down);
    check(a.seen.cursor == 1, "Down selects the second candidate");
    check(a.key(IBUS_KEY_Return), "Enter commits");
    check(a.seen.committed == list[1], "the second candidate was committed: " + a.seen.committed);
  }

  // A second context keeps its own composition; leaving the first commits
  // what it showed.
  a.seen.committed.clear();
  a.type("tumi");
  // The word is still only composed when focus leaves; the commit for context a is awaited after b
  // takes focus.
  ibus_input_context_focus_out(a.ctx);
  Client b(bus, "gtk3-im:zarvik-other");
  b.focus();
  spin(300, [&] { return !a.seen.committed.empty(); });
  check(a.seen.committed == "তুমি", "focus-out committed the pending word: " + a.seen.committed);
  b.type("se");
  check(b.seen.preedit == "সে", "the second context's own composition: " + b.seen.preedit);
  b.key(IBUS_KEY_Escape);

  // A password field: keys pass through, nothing is composed.
  b.seen.preedit.clear();
  // With a password purpose the press must come back unhandled and nothing composed; free form is
  // restored before the next scenario.
  ibus_input_context_set_content_type(b.ctx, IBUS_INPUT_PURPOSE_PASSWORD, 0);
  spin(50);
  check(!b.key('a'), "a password field's key passes through");
  check(b.seen.preedit.empty(), "nothing composed in a password field");
  ibus_input_context_set_content_type(b.ctx, IBUS_INPUT_PURPOSE_FREE_FORM, 0);
  spin(50);

  // The input menu: the layouts and switches, as properties.
  spin(300, [&] { return !b.seen.properties.empty(); });
  bool phonetic = false, suggestions = false;
  std::string suggestionsKey;
  for (const auto& p : b.seen.properties) {
    phonetic = phonetic || p.find("=Zidi Phonetic=on") != std::string::npos;
    if (p.find("=Show Suggestions=") != std::string::npos) {
      suggestions = p.ends_with("=on");
      // The key is everything before the first '=', used below to toggle the switch.
      suggestionsKey = p.substr(0, p.find('='));
    }
  }
  check(phonetic, "menu: phonetic typing chosen");
  check(suggestions, "menu: suggestions on");
  if (!suggestionsKey.empty()) {
    ibus_input_context_property_activate(b.ctx, suggestionsKey.c_str(), PROP_STATE_UNCHECKED);
    spin(200);
    // Reset first, so a visible table can only come from the typing below.
    b.seen.tableVisible = false;
    b.type("ami");
    spin(500);
    check(b.seen.preedit == "আমি" && !b.seen.tableVisible, "with suggestions off only the composition shows");
    b.key(IBUS_KEY_Escape);
    // Turning suggestions back on leaves context b as it was for anything run after.
    ibus_input_context_property_activate(b.ctx, suggestionsKey.c_str(), PROP_STATE_CHECKED);
    spin(200);
  }

  std::printf("%d checks, %d failed\n", checks, failures);
  // Exit status 0 only when no check failed.
  return failures == 0 ? 0 : 1;
}
