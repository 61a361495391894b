/*
 * Zarvik engine: the whole C interface.
 *
 * Conventions, for every function here:
 * - Text arguments are NUL-terminated UTF-8, borrowed for the call. NULL and
 *   bytes that are not valid UTF-8 read as the empty text, unless a function
 *   says NULL means something of its own.
 * - Text results are newly allocated, NUL-terminated UTF-8, owned by the
 *   caller and released exactly once with core_string_free. They never hold
 *   a NUL inside (the engine removes them).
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
void core_string_free(char *text);

/* ---- Engine-free services ---------------------------------------------- */

/* The Bangla text of a Latin spelling by the phonetic rules. */
char *core_parse_phonetic(const char *roman);

/* The spelling with its letter case normalised as the phonetic rules
 * prescribe (capitals that the rules distinguish are kept). */
char *core_parse_regex(const char *roman);

/* ---- Fixed layouts, on-screen keyboard and Bijoy -------------------------
 * No handle; any thread. */

/* JSON array of the built-in fixed layouts, in their fixed order:
 * {"id","name","version","developer","comment","keys"}, where "keys" maps each
 * key name ("0".."9", "A".."Z", "MINUS", "PLUS", "COMMA", "PERIOD",
 * "OEM1".."OEM7"), in byte order, to {"normal","shift","altGr","shiftAltGr"},
 * each a text or null. */
char *core_layouts(void);

/* JSON array of the on-screen keyboard's six groups {"id","title","rows"};
 * each row is an array of keys {"label","text","key"?,"width"}, where "key"
 * ("tab", "space", "backspace", "enter") is present only on editing keys. */
char *core_onscreen_groups(void);

/* The text in the Bijoy legacy encoding; never NULL. Characters that have no
 * Bijoy form pass through unchanged. */
char *core_bijoy_convert(const char *text);

/* ---- Typing history -----------------------------------------------------
 * One row per typing session in an SQLite file. An entry is the JSON object
 * {"id":…,"started":…,"ended":…,"appId":…,"appName":…,"text":…}, times in
 * seconds since 1970; "id" may be left out when adding. The handle has its
 * own lock: any thread may call it. */

typedef struct CoreHistory CoreHistory;

/* Opens (creating it, its folders and its schema) the database at the path;
 * NULL, empty or invalid UTF-8 keeps the history in memory. NULL when the
 * database cannot be opened. */
CoreHistory *core_history_open(const char *path);
void core_history_free(CoreHistory *history);
/* Stores the entry as a new row; its new id, or 0 when nothing was stored. */
int64_t core_history_add(CoreHistory *history, const char *entry_json);
/* JSON array of entries, newest end first, whose text or application name
 * holds the query (NULL or blank: every entry); "[]" for a NULL history. */
char *core_history_search(CoreHistory *history, const char *query, uint32_t limit, uint32_t offset);
uint32_t core_history_count(CoreHistory *history);
void core_history_delete(CoreHistory *history, int64_t id);
/* Deletes every row and compacts the file. */
void core_history_clear(CoreHistory *history);
/* Deletes every row that ended before the cut-off (seconds since 1970). */
void core_history_prune(CoreHistory *history, double cutoff);

/* ---- History recorder ---------------------------------------------------
 * Cuts committed text into sessions, one application at a time; a pause
 * longer than the idle limit (seconds) starts a new session. No lock: one
 * thread only. */

typedef struct CoreRecorder CoreRecorder;

CoreRecorder *core_recorder_new(double idle_limit);
void core_recorder_free(CoreRecorder *recorder);
void core_recorder_set_idle_limit(CoreRecorder *recorder, double seconds);
/* Records text typed into an application at a moment (seconds since 1970);
 * answers the entry JSON (id 0) of the session this call finished, or NULL. */
char *core_recorder_record(CoreRecorder *recorder, const char *text, const char *app_id, const char *app_name,
                           double at);
/* Removes the last character of the open session when it is that application's. */
void core_recorder_delete_backward(CoreRecorder *recorder, const char *app_id, double at);
/* Finishes the open session: its entry JSON, or NULL. */
char *core_recorder_flush(CoreRecorder *recorder);
/* The open session's text so far; NULL for a NULL recorder. */
char *core_recorder_text(CoreRecorder *recorder);

/* ---- Insights -----------------------------------------------------------
 * Pure functions: any thread, no handle. */

/* Summary JSON of {"entries":[…],"daily":{"2025-03-05":12,…},"today":"2025-03-05"};
 * "{}" for input that cannot be read. */
char *core_insights_summary(const char *input_json);
char *core_insights_speed_label(uint32_t words_per_minute);
char *core_insights_length_label(uint64_t word_count);
/* "ai", "personal", "work", "email", "documents", "web" or "other". */
char *core_insights_category(const char *app_id);

#ifdef __cplusplus
}
#endif

#endif /* ZARVIK_CORE_H */
