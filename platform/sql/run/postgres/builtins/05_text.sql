-- Text ------------------------------------------------------------------------------------------
-- Positions and lengths are in characters; a numeric position is taken by its whole part.

-- UPPER/LOWER of Latin (Portuguese accents included), Greek and Cyrillic letters, whatever
-- the server's locale.
CREATE OR REPLACE FUNCTION vorna_ora.ora_upper(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(translate(s, 'abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžαβγδεζηθικλμνξοπρστυφχψωабвгдежзийклмнопрстуфхцчшщъыьэюяѐёђѓєѕіїјљњћќѝўџ',
    'ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ'), '')
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_lower(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(translate(s, 'ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ',
    'abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷÿźżžαβγδεζηθικλμνξοπρστυφχψωѐёђѓєѕіїјљњћќѝўџабвгдежзийклмнопрстуфхцчшщъыьэюя'), '')
$$;

-- INITCAP: each word's first letter upper, the rest lower; a word is a run of letters and
-- digits.
CREATE OR REPLACE FUNCTION vorna_ora.ora_initcap(s text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  out text := '';
  c text;
  cp int;
  word_start boolean := true;
BEGIN
  IF s IS NULL OR s = '' THEN
    RETURN NULL;
  END IF;
  FOREACH c IN ARRAY regexp_split_to_array(s, '') LOOP
    out := out || CASE WHEN word_start THEN vorna_ora.ora_upper(c) ELSE vorna_ora.ora_lower(c) END;
    cp := ascii(c);
    word_start := NOT CASE
      WHEN cp < 128 THEN c ~ '^[A-Za-z0-9]$'
      WHEN cp < 192 THEN cp IN (170, 181, 186)
      WHEN cp IN (215, 247) THEN false
      ELSE NOT (cp BETWEEN 8192 AND 11263 OR cp BETWEEN 12288 AND 12351) END;
  END LOOP;
  RETURN out;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(CASE
    WHEN pos IS NULL THEN NULL
    WHEN trunc(pos) >= 0 THEN substr(s, greatest(least(trunc(pos), 2147483647), 1)::int)
    WHEN -trunc(pos) > char_length(s) THEN NULL
    ELSE substr(s, (char_length(s) + trunc(pos) + 1)::int) END, '')
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(s text, pos numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(CASE
    WHEN pos IS NULL OR trunc(len) < 1 OR len IS NULL THEN NULL
    WHEN trunc(pos) >= 0 THEN substr(s, greatest(least(trunc(pos), 2147483647), 1)::int,
                                     least(trunc(len), 2147483647)::int)
    WHEN -trunc(pos) > char_length(s) THEN NULL
    ELSE substr(s, (char_length(s) + trunc(pos) + 1)::int, least(trunc(len), 2147483647)::int)
    END, '')
$$;

-- INSTR(s, sub [, pos [, occurrence]]): a negative pos searches backwards from the end.
CREATE OR REPLACE FUNCTION vorna_ora.ora_instr(s text, sub text, pos numeric, occurrence numeric)
RETURNS int LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n int;
  m int;
  p bigint;
  occ bigint;
  found bigint := 0;
  i bigint;
  k int;
BEGIN
  IF s IS NULL OR s = '' OR sub IS NULL OR sub = '' OR pos IS NULL OR occurrence IS NULL THEN
    RETURN NULL;
  END IF;
  p := least(greatest(trunc(pos), -9e18), 9e18);
  occ := least(greatest(trunc(occurrence), -9e18), 9e18);
  IF occ < 1 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01428: argument ''' || occ || ''' is out of range';
  END IF;
  n := char_length(s);
  m := char_length(sub);
  IF p > 0 THEN
    i := p;
    WHILE i <= n - m + 1 LOOP
      k := strpos(substr(s, i::int), sub);
      EXIT WHEN k = 0;
      i := i + k - 1;
      found := found + 1;
      IF found = occ THEN
        RETURN i;
      END IF;
      i := i + 1;
    END LOOP;
  ELSIF p < 0 THEN
    i := least(n + p, n - m) + 1;
    WHILE i >= 1 LOOP
      IF substr(s, i::int, m) = sub THEN
        found := found + 1;
        IF found = occ THEN
          RETURN i;
        END IF;
      END IF;
      i := i - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_instr(s text, sub text) RETURNS int
LANGUAGE sql IMMUTABLE AS $$ SELECT strpos(nullif(s, ''), nullif(sub, '')) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_instr(s text, sub text, pos numeric) RETURNS int
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_instr(s, sub, pos, 1) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_length(s text) RETURNS int
LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(nullif(s, '')) $$;

-- TRIM(s [, c [, 'LEADING' | 'TRAILING' | 'BOTH']]): c is one character.
CREATE OR REPLACE FUNCTION vorna_ora.ora_trim(s text, c text, mode text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN coalesce(s, '') = '' OR coalesce(c, '') = '' OR coalesce(mode, '') = '' THEN NULL
    WHEN char_length(c) <> 1
      THEN vorna_ora._fail_text('ORA-30001: trim set should have only one character')
    WHEN upper(mode) = 'BOTH' THEN nullif(btrim(s, c), '')
    WHEN upper(mode) = 'LEADING' THEN nullif(ltrim(s, c), '')
    WHEN upper(mode) = 'TRAILING' THEN nullif(rtrim(s, c), '')
    ELSE vorna_ora._fail_text('ORA-00907: missing right parenthesis') END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trim(s text, c text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_trim(s, c, 'BOTH') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trim(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim(s, ' '), '') $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_ltrim(s text, set text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(ltrim(s, nullif(set, '')), '') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_ltrim(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(ltrim(s, ' '), '') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rtrim(s text, set text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(rtrim(s, nullif(set, '')), '') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rtrim(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(rtrim(s, ' '), '') $$;

-- LPAD/RPAD(s, width [, pad]): cut to width when longer; width above 32767 is ORA-01489.
CREATE OR REPLACE FUNCTION vorna_ora.ora_lpad(s text, width numeric, pad text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN trunc(width) > 32767
      THEN vorna_ora._fail_text('ORA-01489: result of string concatenation is too long')
    ELSE nullif(lpad(nullif(s, ''), CASE WHEN width > 0 THEN trunc(width)::int END,
                     nullif(pad, '')), '') END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_lpad(s text, width numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_lpad(s, width, ' ') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rpad(s text, width numeric, pad text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN trunc(width) > 32767
      THEN vorna_ora._fail_text('ORA-01489: result of string concatenation is too long')
    ELSE nullif(rpad(nullif(s, ''), CASE WHEN width > 0 THEN trunc(width)::int END,
                     nullif(pad, '')), '') END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rpad(s text, width numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_rpad(s, width, ' ') $$;

-- REPLACE(s, search [, with]): a NULL search leaves s; a NULL replacement removes.
CREATE OR REPLACE FUNCTION vorna_ora.ora_replace(s text, search text, replacement text)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(CASE WHEN search IS NULL OR search = '' THEN s
                     ELSE replace(s, search, coalesce(replacement, '')) END, '')
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_replace(s text, search text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_replace(s, search, NULL) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_translate(s text, from_set text, to_set text)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(translate(s, nullif(from_set, ''), nullif(to_set, '')), '')
$$;

-- CHR(n): below 128 that character; a value whose bytes are one UTF-8 character gives it
-- (CHR(50089) = 'é'); otherwise the code point (CHR(231) = 'ç').
CREATE OR REPLACE FUNCTION vorna_ora.ora_chr(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v bigint;
  b int[];
  cp int;
BEGIN
  IF n IS NULL THEN
    RETURN NULL;
  END IF;
  IF trunc(n) < 0 OR trunc(n) > 4294967295 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01428: argument is out of range';
  END IF;
  v := trunc(n);
  IF v = 0 THEN
    -- The server's text cannot hold a NUL character.
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01428: argument ''0'' is out of range';
  END IF;
  IF v < 128 THEN
    RETURN chr(v::int);
  END IF;
  b := ARRAY[(v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255];
  cp := NULL;
  IF v <= 65535 AND b[3] BETWEEN 194 AND 223 AND b[4] BETWEEN 128 AND 191 THEN
    cp := ((b[3] & 31) << 6) | (b[4] & 63);
  ELSIF v BETWEEN 65536 AND 16777215 AND b[2] BETWEEN 224 AND 239 AND b[3] BETWEEN 128 AND 191
        AND b[4] BETWEEN 128 AND 191 THEN
    cp := ((b[2] & 15) << 12) | ((b[3] & 63) << 6) | (b[4] & 63);
    IF cp < 2048 OR cp BETWEEN 55296 AND 57343 THEN
      cp := NULL;
    END IF;
  ELSIF v >= 16777216 AND b[1] BETWEEN 240 AND 244 AND b[2] BETWEEN 128 AND 191
        AND b[3] BETWEEN 128 AND 191 AND b[4] BETWEEN 128 AND 191 THEN
    cp := ((b[1] & 7) << 18) | ((b[2] & 63) << 12) | ((b[3] & 63) << 6) | (b[4] & 63);
    IF cp < 65536 OR cp > 1114111 THEN
      cp := NULL;
    END IF;
  END IF;
  IF cp IS NOT NULL THEN
    RETURN chr(cp);
  END IF;
  IF v <= 1114111 AND NOT v BETWEEN 55296 AND 57343 THEN
    RETURN chr(v::int);
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01428: argument is out of range';
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_ascii(s text) RETURNS int
LANGUAGE sql IMMUTABLE AS $$ SELECT ascii(nullif(s, '')) $$;

-- a || b: NULL operands are ignored; the emitter passes text.
CREATE OR REPLACE FUNCTION vorna_ora.ora_concat(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(coalesce(a, '') || coalesce(b, ''), '') $$;

-- Numbers and dates reach the text functions as Oracle's implicit text.
CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(n numeric, pos numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_substr(vorna_ora.ora_text(n), pos) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(n numeric, pos numeric, len numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_substr(vorna_ora.ora_text(n), pos, len) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(d timestamp, pos numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_substr(vorna_ora.ora_text(d), pos) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_substr(d timestamp, pos numeric, len numeric)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_substr(vorna_ora.ora_text(d), pos, len)
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_length(n numeric) RETURNS int
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_length(vorna_ora.ora_text(n)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_length(d timestamp) RETURNS int
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_length(vorna_ora.ora_text(d)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_lpad(n numeric, width numeric, pad text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_lpad(vorna_ora.ora_text(n), width, pad) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_lpad(n numeric, width numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_lpad(vorna_ora.ora_text(n), width, ' ') $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rpad(n numeric, width numeric, pad text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_rpad(vorna_ora.ora_text(n), width, pad) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_rpad(n numeric, width numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_rpad(vorna_ora.ora_text(n), width, ' ') $$;

