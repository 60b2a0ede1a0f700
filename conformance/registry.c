/* Registry: keys made and opened, values of the Clock's types written and read back,
 * sizes asked for, buffers too small, values and keys that are not there. */
#include "probe.h"

#define PROBE_KEY TEXT("Software\\VelunConformance")

static void query(const char *name, HKEY key, const WCHAR *value, DWORD buffer_size, int with_buffer) {
    BYTE data[64];
    DWORD type = 0xAAAA, size = buffer_size;
    LONG r;
    char label[80];
    memset(data, 0xEE, sizeof data);
    r = RegQueryValueExW(key, value, NULL, &type, with_buffer ? data : NULL, &size);
    sprintf(label, "registry.%s.answer", name);
    probe_int(label, r);
    sprintf(label, "registry.%s.type", name);
    probe_hex(label, type);
    sprintf(label, "registry.%s.size", name);
    probe_int(label, (long)size);
    if (with_buffer && buffer_size > 0) {
        sprintf(label, "registry.%s.first_bytes", name);
        probe_hex(label, (unsigned long)data[0] | (unsigned long)data[1] << 8 | (unsigned long)data[2] << 16 |
                             (unsigned long)data[3] << 24);
    }
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    HKEY key = NULL, again = NULL, missing = NULL;
    DWORD disposition = 0, dword = 0x01020304;
    BYTE bytes[3] = {1, 2, 3};
    static const WCHAR multi[] = TEXT("a\0bc\0");
    LONG r;

    r = RegCreateKeyExW(HKEY_CURRENT_USER, PROBE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disposition);
    probe_int("registry.create.answer", r);
    probe_int("registry.create.disposition", (long)disposition);
    r = RegCreateKeyExW(HKEY_CURRENT_USER, PROBE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &again, &disposition);
    probe_int("registry.create_again.answer", r);
    probe_int("registry.create_again.disposition", (long)disposition);
    RegCloseKey(again);
    probe_int(
        "registry.open_missing.answer",
        RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\VelunConformance\\Nothing"), 0, KEY_ALL_ACCESS, &missing));
    probe_int("registry.open_missing.handle_cleared", missing == NULL);

    probe_int("registry.set_sz.answer",
              RegSetValueExW(key, TEXT("Description"), 0, REG_SZ, (const BYTE *)TEXT("Wake"), 5 * sizeof(WCHAR)));
    query("sz_size_only", key, TEXT("Description"), 0, 0);
    query("sz", key, TEXT("Description"), 64, 1);
    query("sz_small_buffer", key, TEXT("Description"), 4, 1);
    probe_int("registry.set_empty_sz.answer",
              RegSetValueExW(key, TEXT("Empty"), 0, REG_SZ, (const BYTE *)TEXT(""), sizeof(WCHAR)));
    query("empty_sz", key, TEXT("Empty"), 64, 1);
    probe_int("registry.set_dword.answer",
              RegSetValueExW(key, TEXT("AlarmTime"), 0, REG_DWORD, (const BYTE *)&dword, sizeof dword));
    query("dword", key, TEXT("AlarmTime"), 64, 1);
    probe_int("registry.set_binary.answer", RegSetValueExW(key, TEXT("Bytes"), 0, REG_BINARY, bytes, 3));
    query("binary", key, TEXT("Bytes"), 64, 1);
    probe_int("registry.set_multi.answer",
              RegSetValueExW(key, TEXT("Handles"), 0, REG_MULTI_SZ, (const BYTE *)multi, sizeof multi));
    query("multi", key, TEXT("Handles"), 64, 1);
    probe_int("registry.set_default.answer",
              RegSetValueExW(key, NULL, 0, REG_SZ, (const BYTE *)TEXT("d"), 2 * sizeof(WCHAR)));
    query("default", key, TEXT(""), 64, 1);
    query("missing", key, TEXT("Nothing"), 64, 1);
    query("missing_size_only", key, TEXT("Nothing"), 0, 0);
    probe_int("registry.overwrite_type.answer",
              RegSetValueExW(key, TEXT("AlarmTime"), 0, REG_SZ, (const BYTE *)TEXT("7"), 2 * sizeof(WCHAR)));
    query("overwritten", key, TEXT("AlarmTime"), 64, 1);
    probe_int("registry.delete_value.answer", RegDeleteValueW(key, TEXT("Bytes")));
    probe_int("registry.delete_value_again.answer", RegDeleteValueW(key, TEXT("Bytes")));
    query("deleted", key, TEXT("Bytes"), 64, 1);
    probe_int("registry.flush.answer", RegFlushKey(key));
    probe_int("registry.close.answer", RegCloseKey(key));
    probe_int("registry.close_again.answer", RegCloseKey(key) != ERROR_SUCCESS);
    return 0;
}
