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

