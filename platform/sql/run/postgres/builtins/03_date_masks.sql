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

