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

#ifdef __cplusplus
}
#endif

#endif /* ZARVIK_CORE_H */
