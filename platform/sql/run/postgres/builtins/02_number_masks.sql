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

