-- Oracle built-ins on a PostgreSQL server, in schema vorna_ora.
--
-- Each function answers as the SQLite function of the same name (ORA_X -> vorna_ora.ora_x):
-- same values, NULL for an empty text result, '' taken as NULL, and the same Oracle errors,
-- raised with SQLSTATE VO001 and the message "ORA-nnnnn: text".  Arguments are typed: text,
-- numeric, and timestamp (a DATE, whole seconds).  Numbers are exact numeric: where SQLite
-- holds a double, results agree to its 15 significant digits.
--
-- Session settings (vorna_ora.set_nls sets the first two):
--   vorna.nls_date_format         default 'DD/MM/RRRR'
--   vorna.nls_numeric_characters  default '.,' (decimal, then group character)
--   vorna.sysdate_offset          seconds added to the clock by ora_sysdate(), default 0
--
-- The emitter may call these native functions directly, as on numeric and text arguments
-- they give Oracle's results: abs, ceil, floor, sign, nullif, coalesce; greatest and least
-- only when no argument can be NULL (the server's skip NULLs, Oracle's return NULL).  The
-- others differ and have a function here: the text ones return '' where Oracle has NULL and
-- upper/lower/initcap follow the server's locale (ours map Latin, Greek and Cyrillic like
-- the SQLite side); power and sqrt raise other errors; '/' keeps trailing zeros (ora_div
-- drops them; its division by zero stays the server's SQLSTATE 22012, which the connection
-- reports as ORA-01476, so that ora_div can be inlined).
-- An unsupported argument count is the server's "function does not exist" (42883).
--
-- The file is idempotent; builtins_version() at the end changes with every edit.

CREATE SCHEMA IF NOT EXISTS vorna_ora;

-- Raises an Oracle error.  STABLE, not IMMUTABLE: the planner must never run it while
-- folding constants of a branch that is not taken.
CREATE OR REPLACE FUNCTION vorna_ora._fail(message text, kind anyelement)
RETURNS anyelement LANGUAGE plpgsql STABLE AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = message;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora._fail_text(message text)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT vorna_ora._fail(message, NULL::text) $$;

-- National-language settings ------------------------------------------------------------

CREATE OR REPLACE FUNCTION vorna_ora.nls_date_format() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('vorna.nls_date_format', true), ''), 'DD/MM/RRRR')
$$;

CREATE OR REPLACE FUNCTION vorna_ora.nls_numeric_characters() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('vorna.nls_numeric_characters', true), ''), '.,')
$$;

CREATE OR REPLACE FUNCTION vorna_ora.nls_decimal() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(vorna_ora.nls_numeric_characters(), 1, 1)
$$;

CREATE OR REPLACE FUNCTION vorna_ora.nls_group() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(vorna_ora.nls_numeric_characters(), 2, 1)
$$;

-- ALTER SESSION SET NLS_DATE_FORMAT / NLS_NUMERIC_CHARACTERS; NULL or '' keeps the default.
CREATE OR REPLACE FUNCTION vorna_ora.set_nls(date_format text, numeric_characters text)
RETURNS void LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF numeric_characters IS NOT NULL AND numeric_characters <> ''
     AND (char_length(numeric_characters) <> 2
          OR substr(numeric_characters, 1, 1) = substr(numeric_characters, 2, 1)
          OR numeric_characters ~ '[0-9+<>-]') THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-12705: Cannot access NLS data files or invalid environment specified';
  END IF;
  PERFORM set_config('vorna.nls_date_format', coalesce(date_format, ''), false);
  IF coalesce(date_format, '') <> '' THEN
    PERFORM set_config('vorna.nls_date_pattern',
                       date_format || chr(2) || vorna_ora._date_pattern(date_format), false);
  END IF;
  PERFORM set_config('vorna.nls_numeric_characters', coalesce(numeric_characters, ''), false);
END $$;

-- Numbers as text -----------------------------------------------------------------------

-- Oracle's text of a number with no mask: "3", "3.5", ".5", "-.25"; d.dddE+nn beyond 64
-- characters.
CREATE OR REPLACE FUNCTION vorna_ora._sci_text(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  digits text := replace(trim_scale(abs(n))::text, '.', '');
  e int;
BEGIN
  IF abs(n) >= 1 THEN
    e := length(trunc(abs(n))::text) - 1;
  ELSE
    e := -(length(digits) - length(ltrim(digits, '0')));
  END IF;
  digits := rtrim(ltrim(digits, '0'), '0');
  RETURN CASE WHEN n < 0 THEN '-' ELSE '' END || substr(digits, 1, 1) || '.'
         || coalesce(nullif(substr(digits, 2), ''), '0')
         || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END
         || CASE WHEN abs(e) < 10 THEN '0' ELSE '' END || abs(e)::text;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_num_text(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN n = 0 THEN '0'
    WHEN abs(n) >= 1e64 OR (abs(n) < 1e-60 AND n <> 0) THEN vorna_ora._sci_text(n)
    WHEN abs(n) < 1 THEN CASE WHEN n < 0 THEN '-' ELSE '' END || substr(trim_scale(abs(n))::text, 2)
    ELSE trim_scale(n)::text END
$$;

-- The same with the session's decimal character.
CREATE OR REPLACE FUNCTION vorna_ora.ora_num_text_nls(n numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN vorna_ora.nls_decimal() = '.' THEN vorna_ora.ora_num_text(n)
              ELSE replace(vorna_ora.ora_num_text(n), '.', vorna_ora.nls_decimal()) END
$$;

-- Text to number --------------------------------------------------------------------------

-- An Oracle number literal ("12", "-3.5", ".5", "5.", "+1e3", blanks around) with `dec_char` as
-- the decimal character; anything else is ORA-01722.
CREATE OR REPLACE FUNCTION vorna_ora._parse_number(s text, dec_char text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN s IS NULL OR s = '' THEN NULL
    WHEN dec_char = '.' THEN
      CASE WHEN s ~ '^[ \t\n\r]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]{1,6})?[ \t\n\r]*$'
           THEN s::numeric
           ELSE vorna_ora._fail('ORA-01722: invalid number', NULL::numeric) END
    ELSE
      CASE WHEN strpos(s, '.') = 0 AND replace(s, dec_char, '.') ~
                '^[ \t\n\r]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]{1,6})?[ \t\n\r]*$'
           THEN replace(s, dec_char, '.')::numeric
           ELSE vorna_ora._fail('ORA-01722: invalid number', NULL::numeric) END
  END
$$;

-- Implicit text to number of the session (the decimal character of NLS).
CREATE OR REPLACE FUNCTION vorna_ora.ora_number(s text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT vorna_ora._parse_number(s, vorna_ora.nls_decimal())
$$;

-- Text of a value as Oracle converts it implicitly (numbers as TO_CHAR, dates by the
-- session's date mask); used by the overloads of the text functions.
CREATE OR REPLACE FUNCTION vorna_ora.ora_text(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(s, '')
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_text(n numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_num_text_nls(n)
$$;

-- Number format masks -------------------------------------------------------------------
-- Elements: 9 0 , . G D $ B S MI PR V EEEE X FM, and TM/TM9/TME (no mask).  int_kinds holds
-- one character per integer slot ('9', '0', or 'G' for a group separator, which prints the
-- character at the same place of int_outs); dec_slots one per decimal slot.

CREATE OR REPLACE FUNCTION vorna_ora._num_mask(
  mask text, dec_char text, grp_char text,
  OUT tm boolean, OUT fm boolean, OUT blank_zero boolean, OUT dollar boolean,
  OUT sign_lead boolean, OUT sign_trail boolean, OUT mi boolean, OUT pr boolean,
  OUT eeee boolean, OUT hex boolean, OUT hex_lower boolean, OUT hex_zero boolean,
  OUT hex_width int, OUT int_kinds text, OUT int_outs text, OUT dec_slots text,
  OUT has_point boolean, OUT point text, OUT v_digits int)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  u text := upper(mask);
  n int := length(mask);
  i int := 1;
  c text;
  is_last boolean;
  after_v boolean := false;
  any_slot boolean := false;
  bad constant text := 'ORA-01481: invalid number format model';
BEGIN
  tm := false; fm := false; blank_zero := false; dollar := false; sign_lead := false;
  sign_trail := false; mi := false; pr := false; eeee := false; hex := false;
  hex_lower := false; hex_zero := false; hex_width := 0; int_kinds := ''; int_outs := '';
  dec_slots := ''; has_point := false; point := '.'; v_digits := 0;
  IF left(u, 2) = 'FM' THEN
    fm := true;
    i := 3;
  END IF;
  IF substr(u, i) IN ('TM', 'TM9', 'TME') THEN
    tm := true;
    RETURN;
  END IF;
  WHILE i <= n LOOP
    c := substr(u, i, 1);
    is_last := i = n;
    IF c IN ('9', '0') THEN
      IF hex THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      ELSIF after_v THEN
        v_digits := v_digits + 1;
        int_kinds := int_kinds || c;
        int_outs := int_outs || ' ';
      ELSIF has_point THEN
        dec_slots := dec_slots || c;
      ELSE
        int_kinds := int_kinds || c;
        int_outs := int_outs || ' ';
      END IF;
      any_slot := true;
      i := i + 1;
    ELSIF c IN (',', 'G') THEN
      IF has_point OR int_kinds = '' OR after_v THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      int_kinds := int_kinds || 'G';
      int_outs := int_outs || CASE WHEN c = ',' THEN ',' ELSE grp_char END;
      i := i + 1;
    ELSIF c IN ('.', 'D') THEN
      IF has_point OR after_v THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      has_point := true;
      point := CASE WHEN c = '.' THEN '.' ELSE dec_char END;
      i := i + 1;
    ELSIF c = '$' THEN
      IF dollar THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      dollar := true;
      i := i + 1;
    ELSIF c = 'B' THEN
      blank_zero := true;
      i := i + 1;
    ELSIF c = 'S' THEN
      IF NOT any_slot AND NOT has_point AND NOT sign_lead THEN
        sign_lead := true;
      ELSIF is_last AND NOT sign_lead THEN
        sign_trail := true;
      ELSE
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      i := i + 1;
    ELSIF substr(u, i, 2) = 'MI' AND i + 1 = n THEN
      mi := true;
      i := i + 2;
    ELSIF substr(u, i, 2) = 'PR' AND i + 1 = n THEN
      pr := true;
      i := i + 2;
    ELSIF substr(u, i, 4) = 'EEEE' THEN
      eeee := true;
      i := i + 4;
    ELSIF c = 'X' THEN
      IF has_point OR (NOT hex AND any_slot AND int_kinds <> '0') THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      IF NOT hex THEN
        hex := true;
        hex_zero := int_kinds <> '';
        hex_width := length(int_kinds);
        int_kinds := '';
        int_outs := '';
      END IF;
      hex_lower := substr(mask, i, 1) = 'x';
      hex_width := hex_width + 1;
      i := i + 1;
    ELSIF c = 'V' THEN
      IF after_v OR has_point THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      after_v := true;
      i := i + 1;
    ELSE
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
    END IF;
  END LOOP;
  IF (sign_lead OR sign_trail)::int + mi::int + pr::int > 1 OR (eeee AND length(int_kinds) > 1) THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
  END IF;
END $$;

-- TO_CHAR(number, mask) with `dec_char` and `grp_char` for D and G.  A value too wide for the mask
-- gives '#' characters.
CREATE OR REPLACE FUNCTION vorna_ora._format_number(value numeric, mask text, dec_char text, grp_char text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m record;
  ndec int;
  nslots int;
  r numeric;
  neg boolean;
  whole text;
  frac text;
  full_width int;
  leftmost_zero int;
  shown text[];
  di int := 0;
  kind text;
  k int;
  keep int;
  blanks int := 0;
  digits text;
  body text;
  e int;
  mag int;
  hexv text;
BEGIN
  IF value IS NULL OR mask IS NULL OR mask = '' THEN
    RETURN NULL;
  END IF;
  m := vorna_ora._num_mask(mask, dec_char, grp_char);
  IF m.tm THEN
    RETURN vorna_ora.ora_num_text(value);
  END IF;
  ndec := length(m.dec_slots);
  nslots := length(m.int_kinds);
  IF m.hex THEN
    r := round(value, 0);
    IF r < 0 OR r > 9223372036854775807 THEN
      RETURN repeat('#', m.hex_width + 1);
    END IF;
    hexv := to_hex(r::bigint);
    IF NOT m.hex_lower THEN
      hexv := upper(hexv);
    END IF;
    IF length(hexv) > m.hex_width THEN
      RETURN repeat('#', m.hex_width + 1);
    END IF;
    IF m.hex_zero THEN
      RETURN lpad(hexv, m.hex_width, '0');
    END IF;
    RETURN CASE WHEN m.fm THEN hexv ELSE lpad(hexv, m.hex_width, ' ') END;
  END IF;
  IF m.eeee THEN
    e := 0;
    r := round(value, ndec);
    IF value <> 0 THEN
      IF abs(value) >= 1 THEN
        e := length(trunc(abs(value))::text) - 1;
      ELSE
        digits := split_part(trim_scale(abs(value))::text, '.', 2);
        e := -(length(digits) - length(ltrim(digits, '0')) + 1);
      END IF;
      r := round(value * power(10::numeric, -e), ndec);
      IF abs(r) >= 10 THEN
        e := e + 1;
        r := round(value * power(10::numeric, -e), ndec);
      END IF;
    END IF;
    digits := rpad(replace(abs(r)::text, '.', ''), ndec + 1, '0');
    body := substr(digits, 1, 1);
    IF m.has_point THEN
      body := body || m.point || substr(digits, 2);
    END IF;
    mag := abs(e);
    body := body || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END
            || CASE WHEN mag < 10 THEN '0' ELSE '' END || mag::text;
    neg := r < 0;
    IF m.sign_lead THEN
      RETURN CASE WHEN neg THEN '-' ELSE '+' END || body;
    ELSIF m.sign_trail THEN
      RETURN body || CASE WHEN neg THEN '-' ELSE '+' END;
    ELSIF m.mi THEN
      RETURN body || CASE WHEN neg THEN '-' WHEN m.fm THEN '' ELSE ' ' END;
    ELSIF m.pr THEN
      RETURN CASE WHEN neg THEN '<' || body || '>' WHEN m.fm THEN body ELSE ' ' || body || ' ' END;
    END IF;
    RETURN CASE WHEN neg THEN '-' || body WHEN m.fm THEN body ELSE ' ' || body END;
  END IF;

  full_width := nslots + ndec + m.has_point::int + m.dollar::int
                + CASE WHEN m.pr THEN 2 ELSE 1 END;
  r := round(value * power(10::numeric, m.v_digits), ndec);
  IF m.blank_zero AND r = 0 THEN
    RETURN CASE WHEN m.fm THEN NULL ELSE repeat(' ', full_width) END;
  END IF;
  neg := r < 0;
  whole := CASE WHEN trunc(abs(r)) = 0 THEN '' ELSE trunc(abs(r))::text END;
  frac := rpad(split_part(abs(r)::text, '.', 2), ndec, '0');
  IF length(whole) > length(replace(m.int_kinds, 'G', '')) THEN
    RETURN repeat('#', full_width);
  END IF;
  leftmost_zero := strpos(m.int_kinds, '0') - 1;
  IF leftmost_zero < 0 THEN
    leftmost_zero := nslots;
  END IF;
  shown := array_fill(''::text, ARRAY[greatest(nslots, 1)]);
  FOR k IN REVERSE nslots - 1 .. 0 LOOP
    kind := substr(m.int_kinds, k + 1, 1);
    IF kind = 'G' THEN
      IF k > 0 AND (di < length(whole) OR k - 1 >= leftmost_zero) THEN
        shown[k + 1] := substr(m.int_outs, k + 1, 1);
      END IF;
    ELSIF di < length(whole) THEN
      shown[k + 1] := substr(whole, length(whole) - di, 1);
      di := di + 1;
    ELSIF k >= leftmost_zero THEN
      shown[k + 1] := '0';
    END IF;
  END LOOP;
  IF m.fm THEN
    keep := length(frac);
    WHILE keep > 0 AND substr(m.dec_slots, keep, 1) = '9' AND substr(frac, keep, 1) = '0' LOOP
      keep := keep - 1;
    END LOOP;
    frac := left(frac, keep);
  END IF;
  IF nslots > 0 AND frac = '' AND array_to_string(shown, '') = '' THEN
    FOR k IN REVERSE nslots - 1 .. 0 LOOP
      IF substr(m.int_kinds, k + 1, 1) <> 'G' THEN
        shown[k + 1] := '0';
        EXIT;
      END IF;
    END LOOP;
  END IF;
  FOR k IN 1 .. nslots LOOP
    IF shown[k] = '' THEN
      blanks := blanks + 1;
    END IF;
  END LOOP;
  digits := CASE WHEN m.dollar THEN '$' ELSE '' END || array_to_string(shown, '');
  IF m.has_point THEN
    digits := digits || m.point || frac;
  END IF;
  IF m.sign_lead THEN
    body := CASE WHEN neg THEN '-' ELSE '+' END || digits;
  ELSIF m.sign_trail THEN
    body := digits || CASE WHEN neg THEN '-' ELSE '+' END;
  ELSIF m.mi THEN
    body := digits || CASE WHEN neg THEN '-' ELSE ' ' END;
  ELSIF m.pr THEN
    body := CASE WHEN neg THEN '<' ELSE ' ' END || digits || CASE WHEN neg THEN '>' ELSE ' ' END;
  ELSE
    body := CASE WHEN neg THEN '-' WHEN m.fm THEN '' ELSE ' ' END || digits;
  END IF;
  IF m.fm THEN
    RETURN nullif(btrim(body, ' '), '');
  END IF;
  RETURN repeat(' ', blanks) || body;
END $$;

-- TO_NUMBER(text, mask): text written in the mask's form, else ORA-01722.
CREATE OR REPLACE FUNCTION vorna_ora._parse_number_mask(s text, mask text, dec_char text, grp_char text)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m record;
  t text := btrim(s, ' ');
  neg boolean := false;
  has_groups boolean;
  plain text := '';
  int_digits int := 0;
  dec_digits int := 0;
  in_frac boolean := false;
  c text;
  v bigint := 0;
  digit int;
  r numeric;
  bad constant text := 'ORA-01722: invalid number';
BEGIN
  IF s IS NULL OR s = '' OR mask IS NULL OR mask = '' THEN
    RETURN NULL;
  END IF;
  m := vorna_ora._num_mask(mask, dec_char, grp_char);
  IF m.tm OR m.eeee THEN
    RETURN vorna_ora._parse_number(t, '.');
  END IF;
  IF m.hex THEN
    IF t = '' OR length(t) > m.hex_width THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
    END IF;
    FOREACH c IN ARRAY regexp_split_to_array(upper(t), '') LOOP
      digit := strpos('0123456789ABCDEF', c) - 1;
      IF digit < 0 OR v > (1::bigint << 58) THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
      END IF;
      v := v * 16 + digit;
    END LOOP;
    RETURN v;
  END IF;
  IF m.pr AND length(t) >= 2 AND left(t, 1) = '<' AND right(t, 1) = '>' THEN
    neg := true;
    t := substr(t, 2, length(t) - 2);
  ELSIF (m.sign_trail OR m.mi) AND right(t, 1) IN ('-', '+') THEN
    neg := right(t, 1) = '-';
    t := left(t, -1);
  ELSIF NOT m.sign_trail AND NOT m.mi AND NOT m.pr AND left(t, 1) IN ('-', '+') THEN
    IF left(t, 1) = '+' AND NOT m.sign_lead THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
    END IF;
    neg := left(t, 1) = '-';
    t := substr(t, 2);
  END IF;
  IF m.dollar THEN
    IF left(t, 1) <> '$' THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
    END IF;
    t := substr(t, 2);
  END IF;
  has_groups := strpos(m.int_kinds, 'G') > 0;
  FOREACH c IN ARRAY regexp_split_to_array(t, '') LOOP
    IF strpos('0123456789', c) > 0 THEN
      plain := plain || c;
      IF in_frac THEN
        dec_digits := dec_digits + 1;
      ELSE
        int_digits := int_digits + 1;
      END IF;
    ELSIF NOT in_frac AND m.has_point AND c = m.point THEN
      in_frac := true;
      plain := plain || '.';
    ELSIF NOT in_frac AND has_groups AND (c = grp_char OR c = ',') AND int_digits > 0 THEN
      CONTINUE;
    ELSE
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
    END IF;
  END LOOP;
  IF int_digits + dec_digits = 0 OR int_digits > length(replace(m.int_kinds, 'G', ''))
     OR dec_digits > length(m.dec_slots) THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = bad;
  END IF;
  r := plain::numeric / power(10::numeric, m.v_digits);
  RETURN trim_scale(CASE WHEN neg THEN -r ELSE r END);
END $$;

-- Date format masks -----------------------------------------------------------------------
-- A mask is read into elements: the element's name followed by its casing ('U' upper, 'C'
-- capital, 'L' lower) as in 'MONTH|C', a quoted literal as '"text', punctuation as '#c'.

CREATE OR REPLACE FUNCTION vorna_ora._date_tokens(mask text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text;
  name text;
  out text[] := '{}';
BEGIN
  -- The longest element at each place (where two could start, as the list order of the
  -- elements decides), a quoted literal, or one character.
  FOR m IN SELECT x[1] FROM regexp_matches(mask,
      '("[^"]*"|SYYYY|SSSSS|YYYY|YYY|YY|Y|RRRR|RR|RM|MONTH|MON|MM|MI|DDD|DD|DAY|DY|D|HH24|HH12|HH'
      '|SS|A\.M\.|P\.M\.|AM|PM|Q|WW|W|IW|J|SCC|CC|FM|FX|.)', 'gi') AS x LOOP
    IF left(m, 1) = '"' THEN
      IF length(m) < 2 THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01821: date format not recognized';
      END IF;
      out := out || ('"' || substr(m, 2, length(m) - 2));
    ELSIF length(m) = 1 AND m !~ '^[DJQWYdjqwy]$' THEN
      IF m ~ '^[A-Za-z0-9]$' THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01821: date format not recognized';
      END IF;
      out := out || ('#' || m);
    ELSE
      name := upper(m);
      out := out || (CASE name WHEN 'P.M.' THEN 'A.M.' WHEN 'PM' THEN 'AM' ELSE name END || '|'
                     || CASE WHEN left(m, 1) ~ '^[a-z]$' THEN 'L'
                             WHEN substr(m, CASE WHEN length(m) > 1 THEN 2 ELSE 1 END, 1) ~ '^[a-z]$'
                               THEN 'C' ELSE 'U' END);
    END IF;
  END LOOP;
  RETURN out;
END $$;

-- The to_char pattern that writes an Oracle date mask.  Elements to_char lacks are marked
-- with chr(1) and a letter in a literal, and filled in by _date_marks.
CREATE OR REPLACE FUNCTION vorna_ora._date_pattern(mask text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  tok text;
  code text;
  casing text;
  fm boolean := false;
  p text := '';
  el text;
  pad text;
BEGIN
  IF mask IS NULL OR mask = '' THEN
    mask := 'DD/MM/RRRR';
  END IF;
  FOREACH tok IN ARRAY vorna_ora._date_tokens(mask) LOOP
    IF left(tok, 1) IN ('"', '#') THEN
      p := p || '"' || replace(replace(substr(tok, 2), '\', '\\'), '"', '\"') || '"';
      CONTINUE;
    END IF;
    code := split_part(tok, '|', 1);
    casing := split_part(tok, '|', 2);
    IF code = 'FM' THEN
      fm := NOT fm;
      CONTINUE;
    ELSIF code = 'FX' THEN
      CONTINUE;
    END IF;
    pad := CASE WHEN fm THEN 'FM' ELSE '' END;
    el := CASE code
      WHEN 'SYYYY' THEN CASE WHEN fm THEN '' ELSE '" "' END || pad || 'YYYY'
      WHEN 'RRRR' THEN pad || 'YYYY'
      WHEN 'RR' THEN pad || 'YY'
      WHEN 'SCC' THEN pad || 'CC'
      WHEN 'SSSSS' THEN CASE WHEN fm THEN 'SSSS' ELSE '"' || chr(1) || 'S"' END
      WHEN 'MONTH' THEN pad || CASE casing WHEN 'U' THEN 'MONTH' WHEN 'C' THEN 'Month' ELSE 'month' END
      WHEN 'MON' THEN CASE casing WHEN 'U' THEN 'MON' WHEN 'C' THEN 'Mon' ELSE 'mon' END
      WHEN 'DAY' THEN pad || CASE casing WHEN 'U' THEN 'DAY' WHEN 'C' THEN 'Day' ELSE 'day' END
      WHEN 'DY' THEN CASE casing WHEN 'U' THEN 'DY' WHEN 'C' THEN 'Dy' ELSE 'dy' END
      WHEN 'RM' THEN pad || CASE casing WHEN 'L' THEN 'rm' ELSE 'RM' END
      WHEN 'AM' THEN CASE casing WHEN 'U' THEN 'AM' WHEN 'L' THEN 'am' ELSE '"' || chr(1) || 'a"' END
      WHEN 'A.M.' THEN CASE casing WHEN 'U' THEN 'A.M.' WHEN 'L' THEN 'a.m.'
                                   ELSE '"' || chr(1) || 'b"' END
      WHEN 'D' THEN 'D'
      WHEN 'Q' THEN 'Q'
      WHEN 'W' THEN 'W'
      ELSE pad || code END;
    -- An empty literal keeps neighbouring elements apart ('RR' 'Y' must not read as 'YYY').
    p := p || el || '""';
  END LOOP;
  RETURN p;
END $$;

-- Fills in the marked elements of a to_char result.
CREATE OR REPLACE FUNCTION vorna_ora._date_marks(t text, d timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN strpos(t, chr(1)) = 0 THEN t ELSE
    replace(replace(replace(t,
      chr(1) || 'S', lpad(((extract(hour FROM d) * 3600 + extract(minute FROM d) * 60
                            + floor(extract(second FROM d)))::int)::text, 5, '0')),
      chr(1) || 'a', CASE WHEN extract(hour FROM d) < 12 THEN 'Am' ELSE 'Pm' END),
      chr(1) || 'b', CASE WHEN extract(hour FROM d) < 12 THEN 'A.m.' ELSE 'P.m.' END) END
$$;

-- A date written by a pattern of _date_pattern.
CREATE OR REPLACE FUNCTION vorna_ora._format_date(d timestamp, pattern text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT nullif(CASE WHEN strpos(pattern, chr(1)) = 0 THEN to_char(d, pattern)
                     ELSE vorna_ora._date_marks(to_char(d, pattern), d) END, '')
$$;

-- TO_CHAR(date, mask); a NULL mask gives NULL.  With a constant mask the planner builds the
-- pattern once.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(d timestamp, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN mask <> '' THEN vorna_ora._format_date(d, vorna_ora._date_pattern(mask)) END
$$;

-- The pattern of the session's date format; set_nls keeps the last one built, as
-- "format chr(2) pattern", in vorna.nls_date_pattern.
CREATE OR REPLACE FUNCTION vorna_ora._nls_date_pattern() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  format text := vorna_ora.nls_date_format();
  cached text := current_setting('vorna.nls_date_pattern', true);
BEGIN
  IF split_part(cached, chr(2), 1) = format THEN
    RETURN split_part(cached, chr(2), 2);
  END IF;
  RETURN vorna_ora._date_pattern(format);
END $$;

-- TO_CHAR(date) by the session's NLS_DATE_FORMAT.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN coalesce(current_setting('vorna.nls_date_format', true), '') IN ('', 'DD/MM/RRRR')
      THEN vorna_ora._format_date(d, vorna_ora._date_pattern('DD/MM/RRRR'))
    ELSE vorna_ora._format_date(d, vorna_ora._nls_date_pattern()) END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_text(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_to_char_date(d)
$$;

-- TO_DATE -----------------------------------------------------------------------------------
-- Reads text the way Oracle does without FX: numbers may have fewer digits than their
-- element, any punctuation matches any punctuation, missing trailing elements keep their
-- defaults (the current year and month of `now`, day 1, midnight).  English names.

CREATE OR REPLACE FUNCTION vorna_ora._name_at(s text, pos int, names text[]) RETURNS int[]
LANGUAGE plpgsql IMMUTABLE AS $$
-- Index (1-based, 0 when none) and length of the longest full or three-letter name at pos.
DECLARE
  best int := 0;
  best_len int := 0;
  k int;
  cand text;
  u text := upper(substr(s, pos, 12));
BEGIN
  FOR k IN 1 .. array_length(names, 1) LOOP
    FOREACH cand IN ARRAY ARRAY[names[k], left(names[k], 3)] LOOP
      IF length(cand) > best_len AND left(u, length(cand)) = cand THEN
        best := k;
        best_len := length(cand);
      END IF;
    END LOOP;
  END LOOP;
  RETURN ARRAY[best, best_len];
END $$;

CREATE OR REPLACE FUNCTION vorna_ora._parse_date(text_in text, mask text, now timestamp)
RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY',
    'AUGUST', 'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
  days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY',
    'SATURDAY'];
  romans constant text[] := ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X',
    'XI', 'XII'];
  toks text[];
  s text := ltrim(text_in, ' ');
  slen int;
  pos int := 1;
  fx boolean := false;
  next_is_text boolean;
  i int;
  k int;
  tok text;
  code text;
  c text;
  ch text;
  width int;
  ndigits int;
  v bigint;
  neg boolean;
  start int;
  hit int[];
  scale bigint;
  now_year int := extract(year FROM now);
  now_month int := extract(month FROM now);
  century int;
  yr bigint; mon bigint; dy bigint; doy bigint; h24 bigint; h12 bigint; mi bigint; sec bigint;
  sssss bigint; jul bigint;
  pm int := -1;
  hour bigint;
  secs bigint;
  base date;
  field text;
BEGIN
  IF text_in IS NULL OR mask IS NULL THEN
    RETURN NULL;
  END IF;
  toks := vorna_ora._date_tokens(coalesce(nullif(mask, ''), 'DD/MM/RRRR'));
  slen := length(s);
  FOR i IN 1 .. coalesce(array_length(toks, 1), 0) LOOP
    tok := toks[i];
    code := CASE WHEN left(tok, 1) IN ('"', '#') THEN left(tok, 1) ELSE split_part(tok, '|', 1) END;
    IF code = 'FX' THEN
      fx := NOT fx;
      CONTINUE;
    ELSIF code = 'FM' THEN
      CONTINUE;
    END IF;
    EXIT WHEN pos > slen;
    k := i + 1;
    WHILE k <= array_length(toks, 1) AND toks[k] IN ('FM|U', 'FM|C', 'FM|L', 'FX|U', 'FX|C', 'FX|L')
    LOOP
      k := k + 1;
    END LOOP;
    next_is_text := k > array_length(toks, 1) OR left(toks[k], 1) IN ('"', '#');
    field := NULL;
    IF code = '"' THEN
      FOREACH c IN ARRAY regexp_split_to_array(substr(tok, 2), '') LOOP
        IF pos > slen OR upper(substr(s, pos, 1)) <> upper(c) THEN
          RAISE EXCEPTION USING ERRCODE = 'VO001',
            MESSAGE = 'ORA-01861: literal does not match format string';
        END IF;
        pos := pos + 1;
      END LOOP;
    ELSIF code = '#' THEN
      IF tok = '# ' AND NOT fx THEN
        WHILE pos <= slen AND substr(s, pos, 1) = ' ' LOOP
          pos := pos + 1;
        END LOOP;
      ELSE
        ch := substr(s, pos, 1);
        IF ch ~ '^[A-Za-z0-9]$' OR ascii(ch) >= 128 OR (fx AND ch <> substr(tok, 2)) THEN
          RAISE EXCEPTION USING ERRCODE = 'VO001',
            MESSAGE = 'ORA-01861: literal does not match format string';
        END IF;
        pos := pos + 1;
      END IF;
    ELSIF code IN ('MONTH', 'MON') OR (code = 'MM' AND NOT fx AND substr(s, pos, 1) ~ '^[A-Za-z]$')
    THEN
      hit := vorna_ora._name_at(s, pos, months);
      IF hit[1] = 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01843: not a valid month';
      END IF;
      pos := pos + hit[2];
      field := 'mon';
      v := hit[1];
    ELSIF code IN ('DAY', 'DY') THEN
      hit := vorna_ora._name_at(s, pos, days);
      IF hit[1] = 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01846: not a valid day of the week';
      END IF;
      pos := pos + hit[2];
    ELSIF code = 'RM' THEN
      v := 0;
      width := 0;
      FOR k IN 1 .. 12 LOOP
        IF length(romans[k]) > width AND upper(substr(s, pos, length(romans[k]))) = romans[k] THEN
          v := k;
          width := length(romans[k]);
        END IF;
      END LOOP;
      IF v = 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01843: not a valid month';
      END IF;
      pos := pos + width;
      field := 'mon';
    ELSIF code IN ('AM', 'A.M.') THEN
      width := CASE WHEN code = 'AM' THEN 2 ELSE 4 END;
      ch := upper(substr(s, pos, width));
      IF ch = code THEN
        pm := 0;
      ELSIF ch = translate(code, 'A', 'P') THEN
        pm := 1;
      ELSE
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01855: AM/A.M. or PM/P.M. required';
      END IF;
      pos := pos + width;
    ELSIF code IN ('Q', 'WW', 'W', 'IW', 'SCC', 'CC') THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001',
        MESSAGE = 'ORA-01820: format code cannot appear in date input format';
    ELSE
      -- A number.
      width := CASE code WHEN 'SYYYY' THEN 4 WHEN 'YYYY' THEN 4 WHEN 'YYY' THEN 3 WHEN 'YY' THEN 2
        WHEN 'Y' THEN 1 WHEN 'RRRR' THEN 4 WHEN 'RR' THEN 4 WHEN 'DDD' THEN 3 WHEN 'D' THEN 1
        WHEN 'SSSSS' THEN 5 WHEN 'J' THEN 7 ELSE 2 END;
      IF code IN ('YYY', 'YY', 'Y') AND NOT fx AND next_is_text THEN
        width := 4;
      END IF;
      IF NOT fx THEN
        WHILE pos <= slen AND substr(s, pos, 1) = ' ' LOOP
          pos := pos + 1;
        END LOOP;
      END IF;
      neg := false;
      IF code = 'SYYYY' AND substr(s, pos, 1) IN ('-', '+') THEN
        neg := substr(s, pos, 1) = '-';
        pos := pos + 1;
      END IF;
      start := pos;
      v := 0;
      WHILE pos <= slen AND pos - start < width AND strpos('0123456789', substr(s, pos, 1)) > 0
            AND substr(s, pos, 1) <> '' LOOP
        v := v * 10 + ascii(substr(s, pos, 1)) - 48;
        pos := pos + 1;
      END LOOP;
      IF pos = start THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001',
          MESSAGE = 'ORA-01858: a non-numeric character was found where a numeric was expected';
      END IF;
      ndigits := pos - start;
      IF fx AND ndigits < width THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001',
          MESSAGE = 'ORA-01862: the numeric value does not match the length of the format item';
      END IF;
      IF neg THEN
        v := -v;
      END IF;
      field := CASE code WHEN 'MM' THEN 'mon' WHEN 'DD' THEN 'dy' WHEN 'DDD' THEN 'doy'
        WHEN 'HH24' THEN 'h24' WHEN 'HH' THEN 'h12' WHEN 'HH12' THEN 'h12' WHEN 'MI' THEN 'mi'
        WHEN 'SS' THEN 'sec' WHEN 'SSSSS' THEN 'sssss' WHEN 'J' THEN 'jul' WHEN 'D' THEN NULL
        ELSE 'yr' END;
      IF code = 'D' AND (v < 1 OR v > 7) THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01846: not a valid day of the week';
      END IF;
      IF code IN ('HH', 'HH12') AND (v < 1 OR v > 12) THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01849: hour must be between 1 and 12';
      END IF;
      IF code IN ('YYY', 'YY', 'Y') THEN
        width := CASE code WHEN 'YYY' THEN 3 WHEN 'YY' THEN 2 ELSE 1 END;
        scale := power(10, width)::bigint;
        IF ndigits <= width THEN
          v := now_year / scale * scale + v;
        END IF;
      ELSIF code IN ('RR', 'RRRR') AND ndigits <= 2 THEN
        century := now_year / 100 * 100;
        IF now_year % 100 < 50 THEN
          v := CASE WHEN v < 50 THEN century + v ELSE century - 100 + v END;
        ELSE
          v := CASE WHEN v < 50 THEN century + 100 + v ELSE century + v END;
        END IF;
      END IF;
    END IF;
    IF field IS NOT NULL THEN
      IF (field = 'yr' AND yr IS NOT NULL) OR (field = 'mon' AND mon IS NOT NULL)
         OR (field = 'dy' AND dy IS NOT NULL) OR (field = 'doy' AND doy IS NOT NULL)
         OR (field = 'h24' AND h24 IS NOT NULL) OR (field = 'h12' AND h12 IS NOT NULL)
         OR (field = 'mi' AND mi IS NOT NULL) OR (field = 'sec' AND sec IS NOT NULL)
         OR (field = 'sssss' AND sssss IS NOT NULL) OR (field = 'jul' AND jul IS NOT NULL) THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01810: format code appears twice';
      END IF;
      CASE field
        WHEN 'yr' THEN yr := v;
        WHEN 'mon' THEN mon := v;
        WHEN 'dy' THEN dy := v;
        WHEN 'doy' THEN doy := v;
        WHEN 'h24' THEN h24 := v;
        WHEN 'h12' THEN h12 := v;
        WHEN 'mi' THEN mi := v;
        WHEN 'sec' THEN sec := v;
        WHEN 'sssss' THEN sssss := v;
        ELSE jul := v;
      END CASE;
    END IF;
  END LOOP;
  WHILE pos <= slen AND substr(s, pos, 1) = ' ' LOOP
    pos := pos + 1;
  END LOOP;
  IF pos <= slen THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01830: date format picture ends before converting entire input string';
  END IF;

  IF jul IS NOT NULL THEN
    IF jul < 1721424 OR jul > 5373484 THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001',
        MESSAGE = 'ORA-01854: julian date must be between 1 and 5373484';
    END IF;
    base := date '1899-12-30' + (jul - 2415019)::int;
  ELSE
    yr := coalesce(yr, now_year);
    IF yr < 1 OR yr > 9999 THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001',
        MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF mon IS NOT NULL AND (mon < 1 OR mon > 12) THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01843: not a valid month';
    END IF;
    IF doy IS NOT NULL THEN
      IF doy < 1 OR doy > 365 + ((yr % 4 = 0 AND yr % 100 <> 0) OR yr % 400 = 0)::int THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001',
          MESSAGE = 'ORA-01848: day of year must be between 1 and 365 (366 for leap year)';
      END IF;
      base := make_date(yr::int, 1, 1) + (doy - 1)::int;
      IF (mon IS NOT NULL AND mon <> extract(month FROM base))
         OR (dy IS NOT NULL AND dy <> extract(day FROM base)) THEN
        RAISE EXCEPTION USING ERRCODE = 'VO001',
          MESSAGE = 'ORA-01831: day of year conflicts with Julian date';
      END IF;
      mon := extract(month FROM base);
      dy := extract(day FROM base);
    END IF;
    mon := coalesce(mon, now_month);
    dy := coalesce(dy, 1);
    IF dy < 1 OR dy > 31 THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001',
        MESSAGE = 'ORA-01847: day of month must be between 1 and last day of month';
    END IF;
    IF dy > extract(day FROM make_date(yr::int, mon::int, 1) + interval '1 month' - interval '1 day')
    THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01839: date not valid for month specified';
    END IF;
    base := make_date(yr::int, mon::int, dy::int);
  END IF;

  hour := 0;
  IF h24 IS NOT NULL THEN
    IF h24 > 23 THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01850: hour must be between 0 and 23';
    END IF;
    hour := h24;
  ELSIF h12 IS NOT NULL THEN
    hour := CASE WHEN pm < 0 THEN h12 ELSE h12 % 12 + CASE WHEN pm = 1 THEN 12 ELSE 0 END END;
  ELSIF pm = 1 THEN
    hour := 12;
  END IF;
  IF mi > 59 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01851: minutes must be between 0 and 59';
  END IF;
  IF sec > 59 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01852: seconds must be between 0 and 59';
  END IF;
  secs := hour * 3600 + coalesce(mi, 0) * 60 + coalesce(sec, 0);
  IF sssss IS NOT NULL THEN
    IF sssss > 86399 THEN
      RAISE EXCEPTION USING ERRCODE = 'VO001',
        MESSAGE = 'ORA-01853: seconds in day must be between 0 and 86399';
    END IF;
    secs := sssss;
  END IF;
  RETURN base + make_interval(secs => secs);
END $$;

-- Clock ---------------------------------------------------------------------------------------

-- SYSDATE: the local time of the statement in whole seconds, plus vorna.sysdate_offset.
CREATE OR REPLACE FUNCTION vorna_ora.ora_sysdate() RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp
    + make_interval(secs => coalesce(nullif(current_setting('vorna.sysdate_offset', true), ''),
                                     '0')::double precision))
$$;

-- Conversions -----------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(s text, mask text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
  d timestamp;
BEGIN
  IF s IS NULL OR s = '' OR mask IS NULL OR mask = '' THEN
    RETURN NULL;
  END IF;
  d := vorna_ora._parse_date(s, mask, vorna_ora.ora_sysdate());
  IF d < timestamp '0001-01-01' OR d >= timestamp '10000-01-01' THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
  END IF;
  RETURN d;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(s text) RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_to_date(s, vorna_ora.nls_date_format())
$$;

-- TO_DATE(20240105, 'YYYYMMDD'): the number's digits.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(n numeric, mask text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_to_date(vorna_ora.ora_num_text_nls(n), mask)
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(n numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_to_date(vorna_ora.ora_num_text_nls(n), vorna_ora.nls_date_format())
$$;

-- TO_DATE(date, mask): the date's stored form read by the mask, or else its text in the
-- session's date format (as Oracle converts a DATE argument to text first).
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(d timestamp, mask text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF d IS NULL OR mask IS NULL OR mask = '' THEN
    RETURN NULL;
  END IF;
  BEGIN
    RETURN vorna_ora.ora_to_date(to_char(d, 'YYYY-MM-DD HH24:MI:SS'), mask);
  EXCEPTION WHEN SQLSTATE 'VO001' THEN
    NULL;
  END;
  RETURN vorna_ora.ora_to_date(vorna_ora.ora_to_char_date(d), mask);
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(d timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_to_date(d, vorna_ora.nls_date_format())
$$;

-- A date given as text: the stored form 'YYYY-MM-DD[ HH:MI:SS]', or text in the session's
-- date format.
CREATE OR REPLACE FUNCTION vorna_ora.ora_date(s text) RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN s IS NULL OR s = '' THEN NULL
    WHEN s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}:[0-9]{2})?$' THEN s::timestamp
    ELSE vorna_ora.ora_to_date(s, vorna_ora.nls_date_format()) END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(n numeric, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora._format_number(n, mask, vorna_ora.nls_decimal(), vorna_ora.nls_group())
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(n numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_num_text_nls(n)
$$;

-- TO_CHAR of character data is the data; with a mask it must read as a number.  Text in the
-- stored date form is a date.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(s text, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN s IS NULL OR s = '' OR mask IS NULL OR mask = '' THEN NULL
    WHEN s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
      THEN vorna_ora.ora_to_char_date(s::timestamp, mask)
    ELSE vorna_ora.ora_to_char_num(vorna_ora.ora_number(s), mask) END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(s text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
              THEN vorna_ora.ora_to_char_date(s::timestamp)
              ELSE nullif(s, '') END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(d timestamp, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_date(d, mask) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_date(d) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(n numeric, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_num(n, mask) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(n numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_num(n) $$;
-- A date given as text.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(s text, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN mask <> '' THEN vorna_ora.ora_to_char_date(vorna_ora.ora_date(s), mask) END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(s text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_date(vorna_ora.ora_date(s)) $$;

-- TO_CHAR of an argument whose type the translator did not know: by its value.
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(s text, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_num(s, mask) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(s text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_num(s) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(n numeric, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_num(n, mask) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(n numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_num_text_nls(n) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(d timestamp, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_date(d, mask) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_to_char_date(d) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_number(s text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_number(s) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_number(s text, mask text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora._parse_number_mask(s, mask, vorna_ora.nls_decimal(), vorna_ora.nls_group())
$$;

-- A number stays as it is (a NULL mask still gives NULL).
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_number(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_to_number(n numeric, mask text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN mask <> '' THEN n END $$;

-- Numbers ----------------------------------------------------------------------------------------

-- Decimal places of ROUND/TRUNC: the whole part, kept within +-1000.
CREATE OR REPLACE FUNCTION vorna_ora._places(p numeric) RETURNS int LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p IS NOT NULL THEN least(greatest(trunc(p), -1000), 1000)::int END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_round(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(round(n)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_round(n numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(round(n, vorna_ora._places(places))) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(trunc(n)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc(n numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(trunc(n, vorna_ora._places(places))) $$;

-- MOD(a, 0) = a; the sign follows a.
CREATE OR REPLACE FUNCTION vorna_ora.ora_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT trim_scale(CASE WHEN b = 0 THEN a ELSE mod(a, b) END)
$$;

-- a / b (7 / 2 = 3.5).  A zero divisor is the server's division_by_zero (ORA-01476).
CREATE OR REPLACE FUNCTION vorna_ora.ora_div(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(a / b) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_abs(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT abs(n) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_sign(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(sign(n)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_ceil(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT ceil(n) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_floor(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT floor(n) $$;

-- POWER and SQRT are computed in double precision and kept to 15 significant digits (the
-- numeric ones lose digits on small results).
CREATE OR REPLACE FUNCTION vorna_ora.ora_power(base numeric, e numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF base IS NULL OR e IS NULL THEN
    RETURN NULL;
  END IF;
  IF (base < 0 AND e <> trunc(e)) OR (base = 0 AND e < 0) THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01428: argument ''' || vorna_ora.ora_num_text(base) || ''' is out of range';
  END IF;
  RETURN trim_scale(power(base::float8, e::float8)::numeric);
EXCEPTION WHEN numeric_value_out_of_range THEN
  RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01426: numeric overflow';
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_sqrt(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN n < 0 THEN vorna_ora._fail('ORA-01428: argument ''' || vorna_ora.ora_num_text(n)
                                    || ''' is out of range', NULL::numeric)
    ELSE trim_scale(sqrt(n::float8)::numeric) END
$$;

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

-- Dates -----------------------------------------------------------------------------------------
-- Dates are whole seconds between 0001-01-01 and 9999-12-31; a result outside is ORA-01841.

CREATE OR REPLACE FUNCTION vorna_ora._date_result(d timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN d < timestamp '0001-01-01' OR d >= timestamp '10000-01-01'
    THEN vorna_ora._fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0',
                         NULL::timestamp)
    ELSE d END
$$;

-- date + n days (n may carry a fraction of a day, rounded to the second).
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_add(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN abs(days) > 4000000
      THEN vorna_ora._fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0',
                           NULL::timestamp)
    ELSE vorna_ora._date_result(d::timestamp(0) + make_interval(secs => round(days * 86400)::float8))
  END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_add(days numeric, d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_date_add(d, days) $$;

-- a - b in days, with the fraction of a day.
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT trim_scale(extract(epoch FROM a::timestamp(0) - b::timestamp(0)) / 86400)
$$;

-- ADD_MONTHS: the last day of a month stays the last day; a day the target month lacks
-- becomes its last day.
CREATE OR REPLACE FUNCTION vorna_ora.ora_add_months(d timestamp, n numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t timestamp := d::timestamp(0);
  k bigint;
  total bigint;
  first timestamp;
BEGIN
  IF d IS NULL OR n IS NULL THEN
    RETURN NULL;
  END IF;
  k := least(greatest(trunc(n), -200000), 200000);
  total := extract(year FROM t)::bigint * 12 + extract(month FROM t)::bigint - 1 + k;
  IF total < 12 OR total >= 120000 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
  END IF;
  first := date_trunc('month', t);
  IF t::date = (first + interval '1 month' - interval '1 day')::date THEN
    RETURN first + make_interval(months => k::int + 1) - interval '1 day' + (t - t::date);
  END IF;
  RETURN t + make_interval(months => k::int);
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_last_day(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT date_trunc('month', d::timestamp(0)) + interval '1 month' - interval '1 day'
         + (d::timestamp(0) - date_trunc('day', d::timestamp(0)))
$$;

-- Whole months when the days of month agree or both are month ends; otherwise the
-- difference of days and times over a 31-day month.
CREATE OR REPLACE FUNCTION vorna_ora.ora_months_between(a timestamp, b timestamp)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  x timestamp := a::timestamp(0);
  y timestamp := b::timestamp(0);
  months numeric;
BEGIN
  IF a IS NULL OR b IS NULL THEN
    RETURN NULL;
  END IF;
  months := (extract(year FROM x) - extract(year FROM y)) * 12
            + extract(month FROM x) - extract(month FROM y);
  IF extract(day FROM x) = extract(day FROM y)
     OR (x::date = vorna_ora.ora_last_day(x)::date AND y::date = vorna_ora.ora_last_day(y)::date) THEN
    RETURN months;
  END IF;
  RETURN trim_scale(months + ((extract(day FROM x) - extract(day FROM y))
                              + (extract(epoch FROM x - date_trunc('day', x))
                                 - extract(epoch FROM y - date_trunc('day', y))) / 86400) / 31);
END $$;

-- NEXT_DAY(d, 'MONDAY' | 'MON' ...): the first later date on that weekday, same time.
CREATE OR REPLACE FUNCTION vorna_ora.ora_next_day(d timestamp, day_name text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d IS NULL OR coalesce(day_name, '') = '' THEN NULL ELSE
    vorna_ora._date_result(d::timestamp(0) + make_interval(days =>
      coalesce(
        (SELECT ((k - 1 - extract(dow FROM d)::int + 13) % 7 + 1)::int
           FROM unnest(ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY',
                             'SATURDAY']) WITH ORDINALITY AS w(name, k)
          WHERE vorna_ora.ora_upper(day_name) IN (w.name, left(w.name, 3))),
        vorna_ora._fail('ORA-01846: not a valid day of the week', NULL::int)))) END
$$;

-- The unit of TRUNC/ROUND of a date.
CREATE OR REPLACE FUNCTION vorna_ora._date_unit(fmt text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN f IN ('DD', 'DDD', 'J') THEN 'day'
    WHEN f IN ('MM', 'MON', 'MONTH', 'RM') THEN 'month'
    WHEN f IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y', 'RRRR', 'RR') THEN 'year'
    WHEN f = 'Q' THEN 'quarter'
    WHEN f IN ('HH', 'HH12', 'HH24') THEN 'hour'
    WHEN f = 'MI' THEN 'minute'
    WHEN f IN ('D', 'DY', 'DAY') THEN 'week'
    WHEN f = 'IW' THEN 'isoweek'
    WHEN f = 'WW' THEN 'yearweek'
    WHEN f = 'W' THEN 'monthweek'
    WHEN f IN ('CC', 'SCC') THEN 'century'
    ELSE vorna_ora._fail_text('ORA-01821: date format not recognized') END
  FROM (SELECT vorna_ora.ora_upper(fmt) AS f) AS u
$$;

-- Start of the period of `unit` holding d.
CREATE OR REPLACE FUNCTION vorna_ora._period_start(d timestamp, unit text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE unit
    WHEN 'day' THEN date_trunc('day', d)
    WHEN 'month' THEN date_trunc('month', d)
    WHEN 'quarter' THEN date_trunc('quarter', d)
    WHEN 'year' THEN date_trunc('year', d)
    WHEN 'century' THEN make_timestamp(((extract(year FROM d)::int - 1) / 100) * 100 + 1, 1, 1, 0, 0, 0)
    WHEN 'hour' THEN date_trunc('hour', d)
    WHEN 'minute' THEN date_trunc('minute', d)
    ELSE date_trunc('day', d) - make_interval(days => ((extract(dow FROM d)::int
      - CASE unit
          WHEN 'isoweek' THEN 1
          WHEN 'yearweek' THEN extract(dow FROM date_trunc('year', d))::int
          WHEN 'monthweek' THEN extract(dow FROM date_trunc('month', d))::int
          ELSE 0 END + 7) % 7))
  END
$$;

CREATE OR REPLACE FUNCTION vorna_ora._period_length(unit text) RETURNS interval
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE unit
    WHEN 'day' THEN interval '1 day' WHEN 'month' THEN interval '1 month'
    WHEN 'quarter' THEN interval '3 months' WHEN 'year' THEN interval '1 year'
    WHEN 'century' THEN interval '100 years' WHEN 'hour' THEN interval '1 hour'
    WHEN 'minute' THEN interval '1 minute' ELSE interval '7 days' END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc_date(d timestamp, fmt text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN coalesce(fmt, '') <> '' THEN
    vorna_ora._date_result(vorna_ora._period_start(d::timestamp(0), vorna_ora._date_unit(fmt))) END
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc_date(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d::timestamp(0)) $$;

-- ROUND(date, fmt): the nearer end of the period, halves going up (noon, the 16th, July 1st).
CREATE OR REPLACE FUNCTION vorna_ora.ora_round_date(d timestamp, fmt text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t timestamp := d::timestamp(0);
  unit text;
  start timestamp;
  next timestamp;
  up boolean;
  m int;
BEGIN
  IF d IS NULL OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  unit := vorna_ora._date_unit(fmt);
  start := vorna_ora._period_start(t, unit);
  next := start + vorna_ora._period_length(unit);
  m := extract(month FROM t);
  up := CASE unit
    WHEN 'month' THEN extract(day FROM t) >= 16
    WHEN 'year' THEN m >= 7
    WHEN 'quarter' THEN (m - 1) % 3 > 1 OR ((m - 1) % 3 = 1 AND extract(day FROM t) >= 16)
    WHEN 'century' THEN (extract(year FROM t)::int - 1) % 100 >= 50
    ELSE (t - start) * 2 >= next - start END;
  RETURN vorna_ora._date_result(CASE WHEN up THEN next ELSE start END);
END $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_round_date(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_round_date(d, 'DD') $$;

-- ROUND/TRUNC reached by a date.
CREATE OR REPLACE FUNCTION vorna_ora.ora_round(d timestamp, fmt text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_round_date(d, fmt) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_round(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_round_date(d) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc(d timestamp, fmt text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_trunc_date(d, fmt) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT vorna_ora.ora_trunc_date(d) $$;

-- Dates given as text (a literal, or text in the session's date format) reach the date
-- functions through ora_date: the server's own cast would read them month first.
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_add(d text, days numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_date_add(vorna_ora.ora_date(d), days) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_add(days numeric, d text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_date_add(vorna_ora.ora_date(d), days) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_diff(a text, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_date_diff(vorna_ora.ora_date(a), vorna_ora.ora_date(b))
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_diff(a timestamp, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_date_diff(a, vorna_ora.ora_date(b)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_date_diff(a text, b timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_date_diff(vorna_ora.ora_date(a), b) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_add_months(d text, n numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_add_months(vorna_ora.ora_date(d), n) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_last_day(d text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_last_day(vorna_ora.ora_date(d)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_months_between(a text, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_months_between(vorna_ora.ora_date(a), vorna_ora.ora_date(b))
$$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_months_between(a timestamp, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_months_between(a, vorna_ora.ora_date(b)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_months_between(a text, b timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_months_between(vorna_ora.ora_date(a), b) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_next_day(d text, day_name text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_next_day(vorna_ora.ora_date(d), day_name) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc_date(d text, fmt text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_trunc_date(vorna_ora.ora_date(d), fmt) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc_date(d text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_trunc_date(vorna_ora.ora_date(d)) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_round_date(d text, fmt text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_round_date(vorna_ora.ora_date(d), fmt) $$;
CREATE OR REPLACE FUNCTION vorna_ora.ora_round_date(d text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT vorna_ora.ora_round_date(vorna_ora.ora_date(d)) $$;

-- CAST ------------------------------------------------------------------------------------------

-- CAST(x AS VARCHAR2(n)) or, with pad <> 0, AS CHAR(n): text longer than n is cut; a number
-- or date whose text does not fit is ORA-25137.
CREATE OR REPLACE FUNCTION vorna_ora.ora_cast_char(s text, width numeric, pad numeric)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(CASE WHEN pad <> 0 THEN rpad(s, trunc(width)::int)
                     ELSE left(s, trunc(width)::int) END, '')
$$;

CREATE OR REPLACE FUNCTION vorna_ora._cast_fitting(s text, width numeric, pad numeric)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN char_length(s) > width
              THEN vorna_ora._fail_text('ORA-25137: Data value out of range')
              ELSE vorna_ora.ora_cast_char(s, width, pad) END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_cast_char(n numeric, width numeric, pad numeric)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vorna_ora._cast_fitting(vorna_ora.ora_num_text_nls(n), width, pad)
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_cast_char(d timestamp, width numeric, pad numeric)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vorna_ora._cast_fitting(vorna_ora.ora_to_char_date(d), width, pad)
$$;

-- CAST(x AS NUMBER(p, s)): rounded to s places; more than p - s integer digits is ORA-01438.
-- p = 0 means NUMBER without precision.
CREATE OR REPLACE FUNCTION vorna_ora.ora_cast_number(n numeric, p numeric, s numeric)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r numeric;
  point int;
  fraction text;
BEGIN
  IF n IS NULL OR p = 0 THEN
    RETURN n;
  END IF;
  r := trim_scale(round(n, s::int));
  IF r = 0 THEN
    RETURN r;
  END IF;
  IF abs(r) >= 1 THEN
    point := length(trunc(abs(r))::text);
  ELSE
    fraction := split_part(abs(r)::text, '.', 2);
    point := -(length(fraction) - length(ltrim(fraction, '0')));
  END IF;
  IF point > p - s THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01438: value larger than specified precision allowed for this column';
  END IF;
  RETURN r;
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_cast_number(t text, p numeric, s numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT vorna_ora.ora_cast_number(vorna_ora.ora_number(t), p, s)
$$;

-- Changes with every edit of this file: the connection reinstalls the functions when the
-- server's answer differs from its own copy.  The value is the start of the md5 of this file
-- with the value itself left empty ('').
CREATE OR REPLACE FUNCTION vorna_ora.builtins_version() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT '3f9a24f2b4992099' $$;
