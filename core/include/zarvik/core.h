/*
 * Zarvik engine: the whole C interface.
 *
 * Conventions, for every function here:
 * - Text arguments are NUL-terminated UTF-8, borrowed for the call. NULL and
 *   bytes that are not valid UTF-8 read as the empty text, unless a function
 *   says NULL means something of its own.
 * - Text results are NUL-terminated UTF-8, owned by the caller and
 *   released exactly once with core_string_free. They never hold a NUL
 *   inside (the engine removes them). They are read, not written to: an
 *   answer given at nearly every call (core_spell_check's "[]") is one
 *   shared text, which core_string_free leaves alone.
 * - Records travel as compact JSON whose member names are the field names,
 *   in declaration order.
 * - A NULL handle is never an error: the function does nothing and answers
 *   false, 0 or NULL. No failure crosses this interface.
 */
#ifndef ZARVIK_CORE_H
#define ZARVIK_CORE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Text ownership ---------------------------------------------------- */

/* Releases a text returned by any core function. NULL is ignored. */
void core_string_free(char* text);

/* ---- Engine-free services ---------------------------------------------- */

/* The Bangla text of a Latin spelling by the phonetic rules. */
char* core_parse_phonetic(const char* roman);

/* The spelling with its letter case normalised as the phonetic rules
 * prescribe (capitals that the rules distinguish are kept). */
char* core_parse_regex(const char* roman);

/* The vertical distance between a caret of this height and the suggestion
 * card beside it: a fifth of the height, at least 6; 6 for a height that is
 * not a finite number (a negative height counts as 0). */
double core_caret_gap(double caret_height);

/* ---- Suggestion engine ----------------------------------------------------
 * One engine per process, shared by every composer; it guards its own state,
 * so any thread may call these. The engine lives until its handle and every
 * composer made on it are freed. */

typedef struct CoreEngine CoreEngine;

/* Builds the engine. The path is the full path of selections.json; its
 * folder also holds learned.json and shared.json. NULL, empty or invalid
 * UTF-8: no files, everything kept in memory. Never NULL. */
CoreEngine* core_engine_new(const char* memory_path);
/* Returns once the saves the engine has started are on disk. */
void core_engine_free(CoreEngine* engine);

/* Suggestions JSON {"roman","candidates","selectedIndex","phonetic",
 * "notStandard"?} for a spelling. mode: 0 dictionary, 1 phonetic first,
 * 2 phonetic only (other values: dictionary); at most min(max_candidates, 9)
 * candidates, 0 counting as 1; context: JSON list of the words before the
 * caret (anything else: no context). */
char* core_engine_suggest(CoreEngine* engine, const char* roman, uint32_t mode, uint32_t max_candidates,
                          int32_t remember_picks, int32_t english_words, int32_t smart, const char* context_json);
/* mode 0: the phonetic conversion; any other mode: the spelling with its
 * letter case normalised for pattern search. */
char* core_engine_parse(CoreEngine* engine, const char* text, uint32_t mode);
/* Loads a language model file; NULL, empty or invalid: back to the built-in
 * model. False, with nothing changed, when the file does not open as a model. */
bool core_engine_load_model(CoreEngine* engine, const char* path);
/* Replaces the user dictionary: a JSON object from roman spelling to Bangla. */
void core_engine_set_user_dictionary(CoreEngine* engine, const char* json);
/* Learns once from earlier texts (a JSON list), unless already seeded. */
void core_engine_seed(CoreEngine* engine, const char* texts_json);
/* True for a NULL engine. */
bool core_engine_is_seeded(CoreEngine* engine);
/* Saves the pending learned counts and waits until learned.json holds them. */
void core_engine_save_learned(CoreEngine* engine);
void core_engine_clear_learned(CoreEngine* engine);
/* The engine writes its files (learned.json, selections.json, shared.json
 * and the spelling words) in the background, so no call waits on the disk.
 * This saves everything still pending, learned counts included, and waits
 * until it is written; freeing the engine waits for saves already started.
 * Nothing for a NULL engine. */
void core_engine_flush(CoreEngine* engine);
/* {"newWords":…,"words":…}. */
char* core_engine_learned_stats(CoreEngine* engine);
/* Remembers that `word` was chosen for the roman spelling. */
void core_engine_record_selection(CoreEngine* engine, const char* word, const char* roman);
uint32_t core_selections_count(CoreEngine* engine);
void core_selections_clear(CoreEngine* engine);

/* English words. A word is {"en","bn","banglaFirst","checked","removed"?};
 * a row is a word's members followed by "status" ("shipped", "changed",
 * "removed", "added"). */
char* core_engine_english_rows(CoreEngine* engine);
/* The built-in entry of a word, or the text null. */
char* core_engine_english_word(CoreEngine* engine, const char* word);
/* The edit list with one edited word merged in, sorted by "en". */
char* core_engine_save_english_edit(CoreEngine* engine, const char* edits_json, const char* word_json);
/* Installs the user's edit list (anything unreadable: no edits). */
void core_engine_set_english_edits(CoreEngine* engine, const char* edits_json);

/* The weekly report JSON {"installId","platform","version","week","words",
 * "pairs"}, or NULL when there is nothing to send. */
char* core_engine_learning_report(CoreEngine* engine, const char* install_id, const char* platform,
                                  const char* version);
/* Records a report the server accepted. */
void core_engine_learning_sent(CoreEngine* engine, const char* report_json);
/* The dictionary word closest to the spelling's conversion when it is not
 * among the given spellings (a JSON list) and one edit away at most; NULL
 * otherwise. */
char* core_engine_spelling_hint(CoreEngine* engine, const char* roman, const char* spellings_json);

/* ---- Composer ---------------------------------------------------------------
 * One composition per input client, made on the shared engine; used from one
 * thread only. Keys: code 0 a character (the scalar), 1 space, 2 enter,
 * 3 backspace, 4 escape, 5 tab, 6 up, 7 down, 8 left, 9 right, anything else
 * other. Modifiers: 1 shift, 2 control, 4 option, 8 command. */

typedef struct CoreComposer CoreComposer;

CoreComposer* core_composer_new(CoreEngine* engine);
void core_composer_free(CoreComposer* composer);
/* mode: 0 dictionary, 1 phonetic first, 2 phonetic only (other values 0). */
void core_composer_set_options(CoreComposer* composer, int32_t bangla_digits, int32_t dari_full_stop,
                               int32_t enter_adds_newline, uint32_t mode, uint32_t max_candidates,
                               int32_t remember_picks, int32_t english_words);
void core_composer_set_smart_learn(CoreComposer* composer, int32_t smart, int32_t learn);
/* A built-in fixed layout's id selects it; any other id ("phonetic") selects
 * phonetic typing. */
void core_composer_set_layout(CoreComposer* composer, const char* layout_id, int32_t vowel_forming, int32_t old_reph,
                              int32_t chandra_fix, int32_t old_kar_order, int32_t traditional_kar);
/* Whether the key was handled; the text to commit, if any, is then taken with
 * core_composer_take_commit. */
bool core_composer_handle_key(CoreComposer* composer, uint32_t key_code, uint32_t scalar, uint32_t modifiers);
char* core_composer_take_commit(CoreComposer* composer);
bool core_composer_can_handle(CoreComposer* composer, uint32_t scalar, uint32_t modifiers);
bool core_composer_accepts(CoreComposer* composer, uint32_t scalar);
bool core_composer_is_composing(CoreComposer* composer);
char* core_composer_roman(CoreComposer* composer);
/* The marked text. */
char* core_composer_preedit(CoreComposer* composer);
/* Commits candidate `index`; NULL when there is no such candidate. */
char* core_composer_select(CoreComposer* composer, uint32_t index);
char* core_composer_commit(CoreComposer* composer);
/* The current list as Suggestions JSON with the composer's selection, or NULL. */
char* core_composer_suggestions(CoreComposer* composer);
/* Hands in a list built elsewhere; kept only while it fits the spelling. */
void core_composer_set_suggestions(CoreComposer* composer, const char* suggestions_json);
/* {"word","phonetic","pickedByUser"} of the last commit, or NULL. */
char* core_composer_last_commit(CoreComposer* composer);
/* The text before the caret (NULL: none); its last 200 characters are kept. */
void core_composer_set_context(CoreComposer* composer, const char* text);
void core_composer_clear_context(CoreComposer* composer);
char* core_composer_context_words(CoreComposer* composer);
/* Text inserted without composing (a picked prediction). */
void core_composer_insert_text(CoreComposer* composer, const char* text);
/* JSON list of at most `count` likely next words. */
char* core_composer_next_words(CoreComposer* composer, uint32_t count);

/* ---- Spell checker --------------------------------------------------------
 * One checker per process, built by the first of these calls that brings an
 * engine and kept, with that engine, to the end of the process; later calls
 * use it whatever engine they pass (NULL too). Before it exists, a NULL
 * engine makes every call do nothing and answer NULL. Any thread. */

/* Replaces the user's accepted words with those of the file (a JSON list of
 * texts; missing or unreadable: none) and saves later changes to it. */
void core_spell_load_words(CoreEngine* engine, const char* path);
/* JSON array of the misspelt words of the text, in text order:
 * {"start","end","word"}, offsets in UTF-16 units, end exclusive. The options
 * {"ignoreSingle","ignoreNumbers","ignoreAssamese","ignoreAncient"}: absent
 * members, and options that do not read, count as true. */
char* core_spell_check(CoreEngine* engine, const char* text, const char* options_json);
/* {"suggestions":[…],"all":[…]}: the preferred corrections of a word and
 * every candidate found, best first. */
char* core_spell_suggestions(CoreEngine* engine, const char* word);
/* JSON array of the user's accepted words, in byte order. */
char* core_spell_words(CoreEngine* engine);
/* Add or remove an accepted word; when the list changed the file is saved in
 * the background (core_engine_flush waits for it, and so does the end of
 * the process). */
void core_spell_add(CoreEngine* engine, const char* word);
void core_spell_remove(CoreEngine* engine, const char* word);

/* ---- Fixed layouts, on-screen keyboard and Bijoy -------------------------
 * No handle; any thread. */

/* JSON array of the built-in fixed layouts, in their fixed order:
 * {"id","name","version","developer","comment","keys"}, where "keys" maps each
 * key name ("0".."9", "A".."Z", "MINUS", "PLUS", "COMMA", "PERIOD",
 * "OEM1".."OEM7"), in byte order, to {"normal","shift","altGr","shiftAltGr"},
 * each a text or null. */
char* core_layouts(void);

/* JSON array of the on-screen keyboard's six groups {"id","title","rows"};
 * each row is an array of keys {"label","text","key"?,"width"}, where "key"
 * ("tab", "space", "backspace", "enter") is present only on editing keys. */
char* core_onscreen_groups(void);

/* The text in the Bijoy legacy encoding; never NULL. Characters that have no
 * Bijoy form pass through unchanged. */
char* core_bijoy_convert(const char* text);

/* ---- Typing history -----------------------------------------------------
 * One row per typing session in an SQLite file. An entry is the JSON object
 * {"id":…,"started":…,"ended":…,"appId":…,"appName":…,"text":…}, times in
 * seconds since 1970; "id" may be left out when adding. The handle has its
 * own lock: any thread may call it. */

typedef struct CoreHistory CoreHistory;

/* Opens (creating it, its folders and its schema) the database at the path;
 * NULL, empty or invalid UTF-8 keeps the history in memory. NULL when the
 * database cannot be opened. */
CoreHistory* core_history_open(const char* path);
void core_history_free(CoreHistory* history);
/* Stores the entry as a new row; its new id, or 0 when nothing was stored. */
int64_t core_history_add(CoreHistory* history, const char* entry_json);
/* JSON array of entries, newest end first, whose text or application name
 * holds the query (NULL or blank: every entry); "[]" for a NULL history. */
char* core_history_search(CoreHistory* history, const char* query, uint32_t limit, uint32_t offset);
uint32_t core_history_count(CoreHistory* history);
void core_history_delete(CoreHistory* history, int64_t id);
/* Deletes every row and compacts the file. */
void core_history_clear(CoreHistory* history);
/* Deletes every row that ended before the cut-off (seconds since 1970). */
void core_history_prune(CoreHistory* history, double cutoff);
/* 1 when the database was found damaged, kept aside as "<name>.bad-<time>"
 * and replaced by a new one since it was opened (or while opening); else 0. */
int core_history_recovered(CoreHistory* history);

/* ---- History recorder ---------------------------------------------------
 * Cuts committed text into sessions, one application at a time; a pause
 * longer than the idle limit (seconds) starts a new session. No lock: one
 * thread only. */

typedef struct CoreRecorder CoreRecorder;

CoreRecorder* core_recorder_new(double idle_limit);
void core_recorder_free(CoreRecorder* recorder);
void core_recorder_set_idle_limit(CoreRecorder* recorder, double seconds);
/* Records text typed into an application at a moment (seconds since 1970);
 * answers the entry JSON (id 0) of the session this call finished, or NULL. */
char* core_recorder_record(CoreRecorder* recorder, const char* text, const char* app_id, const char* app_name,
                           double at);
/* Removes the last character of the open session when it is that application's. */
void core_recorder_delete_backward(CoreRecorder* recorder, const char* app_id, double at);
/* Finishes the open session: its entry JSON, or NULL. */
char* core_recorder_flush(CoreRecorder* recorder);
/* The open session's text so far; NULL for a NULL recorder. */
char* core_recorder_text(CoreRecorder* recorder);

/* ---- Insights -----------------------------------------------------------
 * Pure functions: any thread, no handle. */

/* Summary JSON of {"entries":[…],"daily":{"2025-03-05":12,…},"today":"2025-03-05"};
 * "{}" for input that cannot be read. */
char* core_insights_summary(const char* input_json);
/* The same summary of the newest `limit` entries of a history, read inside
 * the engine; the input names only {"daily":…,"today":…} (its "entries", if
 * any, are ignored). A NULL history summarises no entries. */
char* core_history_summary(CoreHistory* history, uint32_t limit, const char* input_json);
char* core_insights_speed_label(uint32_t words_per_minute);
char* core_insights_length_label(uint64_t word_count);
/* "ai", "personal", "work", "email", "documents", "web" or "other". */
char* core_insights_category(const char* app_id);

#ifdef __cplusplus
}
#endif

#endif /* ZARVIK_CORE_H */
