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
