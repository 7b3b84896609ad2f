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
-- The files are idempotent; builtins_version(), generated at build time after the last one,
-- changes with every edit of any of them.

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

