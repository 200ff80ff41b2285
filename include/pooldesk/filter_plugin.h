/* Filter plug-ins ("过滤插件"): a shared library that judges bets for the
 * program. The program looks every entry point up by name; a library exports
 * the ones it has and leaves the others out.
 *
 * Interface version 1 (PD_FILTER_PLUGIN_VERSION).
 *
 * All text is 8-bit and zero-terminated, in GBK as the program's files are
 * (bet texts and numbers are plain ASCII). A text returned by the library
 * stays the library's: the program copies it at once and never frees it, so
 * it must stay valid until the library's next call. A null text reads as empty.
 *
 * A bet is a 14-byte record, one byte per match:
 *   bit form   (FltSetBChipF): 1 = "0", 2 = "1", 8 = "3";
 *   value form (FltSetBChipD): 0, 1 or 3.
 * The bet text is its standard notation, such as "31031031031031".
 *
 * Threads: every filter loads its own instance of the library (a second
 * filter of the same library gets a private copy of the file), and the program
 * never calls into one instance from two threads at once: it holds a lock per
 * instance around each judgement (FltSetBChipF + FltExecute, FltDebug) and
 * around FltPrepare, FltOpen and the condition calls. The calls may come from
 * the GUI thread (settings window, simulation) or from the filter run's worker,
 * so a library keeps no thread-local state between calls. FltOpen is called on
 * the GUI thread only, and the statistics callback may be called from FltOpen
 * only. A library therefore need not be reentrant. */
#ifndef POOLDESK_FILTER_PLUGIN_H
#define POOLDESK_FILTER_PLUGIN_H

#include <stdint.h>

#define PD_FILTER_PLUGIN_VERSION 1

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define PD_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define PD_PLUGIN_EXPORT
#endif

/* The detailed judgement of one bet. The program sets filter_name and clears
 * the counts; the library reports each line through add_item and sets the two
 * counts. state: 0 passed, 1 failed, 2 failed its super range too. */
typedef struct PdFltDebugRecord {
  const char* filter_name;
  void* context; /* the program's; pass it back to add_item */
  void (*add_item)(void* context, const char* text, const char* value, int state);
  int32_t errors;
  int32_t super_errors;
} PdFltDebugRecord;

/* The program's statistics assistant: opened with the filter's name, its
 * condition text and a help topic number; answers the text the user took from
 * it (empty when cancelled), valid until the next call. */
typedef const char* (*PdFilterStatCallback)(const char* filter_name, const char* condition,
                                            int32_t help_topic);

/* Information */
typedef const char* (*PdGetFilterName)(void);
typedef const char* (*PdGetVersion)(void);
typedef const char* (*PdGetAuthor)(void);

/* Current interface */
typedef int32_t (*PdFltExecute)(const char* bet);                /* failed lines, >= 0 */
typedef void (*PdFltDebug)(PdFltDebugRecord* record, const char* bet, int32_t all_lines);
typedef int32_t (*PdFltOpen)(intptr_t window);                  /* nonzero: confirmed */
typedef int32_t (*PdFltPrepare)(void);                          /* nonzero: ready */
typedef const char* (*PdGetFilterStr)(void);
typedef void (*PdSetFilterStr)(const char* condition);
typedef void (*PdFltSetBChipF)(const uint8_t* bet14);
typedef void (*PdFltSetBChipD)(const uint8_t* bet14);
/* 14 captions "home VS away", each followed by CR LF. */
typedef void (*PdFltSetTeamVs)(const char* fixtures);
typedef void (*PdFltSetCurChip)(const char* issue, const char* selection);
typedef void (*PdSetFltStatFunc)(PdFilterStatCallback callback);

/* Older interface */
typedef int32_t (*PdZcExecute)(const char* bet);
typedef const char* (*PdZcDebug)(const char* bet, int32_t all_lines);
typedef int32_t (*PdZcOpen)(intptr_t window);
typedef int32_t (*PdZcPrepare)(void);

#ifdef __cplusplus
}
#endif

#endif /* POOLDESK_FILTER_PLUGIN_H */
