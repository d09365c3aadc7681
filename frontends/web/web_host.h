// What the page's JavaScript gives the module (www/host.js, import module
// "latchkey"). Texts go over as pointer and length of UTF-8 in the module's
// memory; a text coming back is asked for in two steps: its length, then a
// copy into memory the module hands over.
#pragma once

#include <cstddef>
#include <cstdint>

#define LK_IMPORT(name) __attribute__((import_module("latchkey"), import_name(name)))
#define LK_EXPORT(name) extern "C" __attribute__((export_name(name)))

extern "C" {

LK_IMPORT("log") void lk_host_log(const char* text, size_t len);

// Sound: a sound of the art package by name, once or looping; all stopped.
LK_IMPORT("sound_play") void lk_host_sound_play(const char* name, size_t len, int loop);
LK_IMPORT("sound_stop") void lk_host_sound_stop();

// A new tab for an http or https address.
LK_IMPORT("open_url") void lk_host_open_url(const char* url, size_t len);

// The app asked to exit; the page ends it after the current event.
LK_IMPORT("exit_app") void lk_host_exit_app();
LK_IMPORT("keep_awake") void lk_host_keep_awake(int on);

// A line of the session being recorded (?record), without its newline.
LK_IMPORT("record_line") void lk_host_record_line(const char* text, size_t len);

// navigator.onLine.
LK_IMPORT("online") int lk_host_online();

// localStorage. store_read gives the record's length (-1: none) and keeps it
// for store_take, which copies it to `out`.
LK_IMPORT("store_read") int32_t lk_host_store_read(const char* key, size_t keyLen);
LK_IMPORT("store_take") void lk_host_store_take(char* out);
LK_IMPORT("store_write") int lk_host_store_write(const char* key, size_t keyLen, const char* text, size_t len);
LK_IMPORT("store_remove") int lk_host_store_remove(const char* key, size_t keyLen);

}  // extern "C"
