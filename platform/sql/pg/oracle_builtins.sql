-- Placeholder of the Oracle built-ins on PostgreSQL until the full set lands: the few the
-- connection tests use, with the documented names and types.
CREATE SCHEMA IF NOT EXISTS vorna_ora;

CREATE OR REPLACE FUNCTION vorna_ora.builtins_version() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT '0-stub' $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_sysdate() RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT CAST(localtimestamp(0) + coalesce(nullif(current_setting('vorna.sysdate_offset', true), ''), '0')::numeric
              * interval '1 second' AS timestamp(0))
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_number(t text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN trim(t)::numeric;
EXCEPTION WHEN others THEN
  RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-01722: invalid number';
END $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_num(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n IS NULL THEN NULL
              WHEN n = trunc(n) THEN trunc(n)::text
              ELSE regexp_replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '0+$', '') END
$$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_char_date(d timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT to_char(d, 'DD/MM/YYYY') $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_to_date(t text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT to_timestamp(t, 'DD/MM/YYYY')::timestamp(0) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_upper(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT upper(t) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_lower(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT lower(t) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_length(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT length(t)::numeric $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_round(n numeric, d numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(n, d::int) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_trunc(n numeric, d numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(n, d::int) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_abs(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT abs(n) $$;

CREATE OR REPLACE FUNCTION vorna_ora.ora_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
