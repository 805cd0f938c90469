-- The functions that the program's SQL calls (IIf, Nz, Mid, Format, DateAdd, Convert, ...),
-- created in the schema "korvane" of a PostgreSQL database (PostgresFunctions.h says how
-- connections run and call them).
--
-- The engine runs this whole file as one statement string, so it is one transaction: all of it
-- lands, or none. Every statement must be idempotent: the file runs again on a database that
-- already has an older (or the same) version. Keep it ASCII, whatever the client encoding.

-- Concurrent first connections of several workstations would otherwise race on the same objects.
SELECT pg_catalog.pg_advisory_xact_lock(7403162541);
-- No notices for what exists already, at every run.
SET LOCAL client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS citext;
CREATE SCHEMA IF NOT EXISTS korvane;
GRANT USAGE ON SCHEMA korvane TO PUBLIC;

-- Helpers (names starting with "_" are not called by the program's SQL)

-- The kind of a value's type: N number, S text, D date, B boolean, O anything else.
CREATE OR REPLACE FUNCTION korvane._kind(t regtype) RETURNS "char"
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE
    WHEN t IN ('integer'::regtype, 'bigint'::regtype, 'smallint'::regtype, 'numeric'::regtype,
               'double precision'::regtype, 'real'::regtype) THEN 'N'::"char"
    WHEN t IN ('text'::regtype, 'character varying'::regtype, 'character'::regtype) THEN 'S'::"char"
    WHEN t IN ('timestamp without time zone'::regtype, 'timestamp with time zone'::regtype, 'date'::regtype)
      THEN 'D'::"char"
    WHEN t = 'boolean'::regtype THEN 'B'::"char"
    -- citext and other text types
    WHEN (SELECT typcategory FROM pg_catalog.pg_type WHERE oid = t) = 'S' THEN 'S'::"char"
    ELSE 'O'::"char"
  END
$$;

-- The text of a number as the desktop runtime prints a Double: up to 15 significant digits, in
-- exponent form from 1E+15 and below 1E-04.
CREATE OR REPLACE FUNCTION korvane._number_text(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  e integer;
  m numeric;
  digits text;
  mantissa text;
BEGIN
  IF n = 0 THEN
    RETURN '0';
  END IF;
  IF n IN ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric) THEN
    RETURN n::text;
  END IF;
  e := pg_catalog.floor(pg_catalog.log(abs(n)))::integer;
  m := round(n, 14 - e);
  IF abs(m) >= 10::numeric ^ (e + 1) THEN
    e := e + 1;
  END IF;
  IF e < 15 AND e >= -4 THEN
    RETURN pg_catalog.trim_scale(m)::text;
  END IF;
  digits := pg_catalog.rtrim(pg_catalog.ltrim(pg_catalog.replace(abs(m)::text, '.', ''), '0'), '0');
  mantissa := pg_catalog.left(digits, 1);
  IF length(digits) > 1 THEN
    mantissa := mantissa || '.' || substr(digits, 2);
  END IF;
  RETURN CASE WHEN m < 0 THEN '-' ELSE '' END || mantissa || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END
         || pg_catalog.lpad(abs(e)::text, 2, '0');
END
$$;

-- The text of any value: numbers as above, dates in the storage form, booleans True / False.
CREATE OR REPLACE FUNCTION korvane._text(v anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  t regtype := pg_catalog.pg_typeof(v);
  k "char" := korvane._kind(t);
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  ELSIF k = 'N' THEN
    IF t IN ('integer'::regtype, 'bigint'::regtype, 'smallint'::regtype) THEN
      RETURN v::text;
    END IF;
    RETURN korvane._number_text(v::numeric);
  ELSIF k = 'D' THEN
    RETURN pg_catalog.to_char(v::timestamp, 'YYYY-MM-DD HH24:MI:SS');
  ELSIF k = 'B' THEN
    RETURN CASE WHEN v::boolean THEN 'True' ELSE 'False' END;
  END IF;
  RETURN v::text;
END
$$;

-- "&H1F" / "&O17" / "&17": up to 4 hex digits (or 16 bits) are a 16-bit value, longer ones 32-bit.
-- `whole` asks for the whole text to be the number; NULL when it is not one.
CREATE OR REPLACE FUNCTION korvane._radix_number(s text, whole boolean) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  m text[];
  radix integer := 8;
  digits text;
  value numeric := 0;
  c text;
  digit integer;
BEGIN
  m := regexp_match(s, '^&([HhOo]?)([0-9A-Fa-f]*)(.*)$');
  IF m IS NULL THEN
    RETURN NULL;
  END IF;
  IF m[1] IN ('H', 'h') THEN
    radix := 16;
  END IF;
  digits := m[2];
  FOR i IN 1..length(digits) LOOP
    c := pg_catalog.lower(substr(digits, i, 1));
    digit := strpos('0123456789abcdef', c) - 1;
    IF digit >= radix THEN
      -- a digit of another radix ends the number
      IF whole THEN
        RETURN NULL;
      END IF;
      digits := pg_catalog.left(digits, i - 1);
      EXIT;
    END IF;
    value := value * radix + digit;
    IF value > 4294967295 THEN
      RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
    END IF;
  END LOOP;
  IF digits = '' OR (whole AND m[3] <> '') THEN
    RETURN NULL;
  END IF;
  IF value <= 65535 AND (radix = 8 OR length(digits) <= 4) THEN
    RETURN CASE WHEN value >= 32768 THEN value - 65536 ELSE value END;
  END IF;
  RETURN CASE WHEN value >= 2147483648 THEN value - 4294967296 ELSE value END;
END
$$;

-- A whole text that is a number (sign, digits with grouping commas, point, exponent E or D, or a
-- radix form), or NULL.
CREATE OR REPLACE FUNCTION korvane._parse_number(text_in text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  s text := pg_catalog.btrim(text_in, E' \t\n\r\f\x0B');
  m text[];
BEGIN
  IF pg_catalog.left(s, 1) = '&' THEN
    RETURN korvane._radix_number(s, true);
  END IF;
  m := regexp_match(s, '^([+-]?)[ \t]*([0-9][0-9,]*)?(\.[0-9]*)?([eEdD][+-]?[0-9]+)?$');
  IF m IS NULL OR (m[2] IS NULL AND coalesce(m[3], '.') = '.') THEN
    RETURN NULL;
  END IF;
  RETURN (m[1] || '0' || pg_catalog.replace(coalesce(m[2], ''), ',', '') || coalesce(m[3], '')
          || coalesce(pg_catalog.translate(m[4], 'dD', 'ee'), ''))::numeric;
END
$$;

-- "h:mm", "h:mm:ss", either followed by AM / PM.
CREATE OR REPLACE FUNCTION korvane._parse_time(s text) RETURNS time
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  m text[] := regexp_match(s, '^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?[ \t]*(.*)$');
  h integer;
  mi integer;
  se integer;
  suffix text;
BEGIN
  IF m IS NULL THEN
    RETURN NULL;
  END IF;
  h := m[1]::integer;
  mi := m[2]::integer;
  se := coalesce(m[3], '0')::integer;
  suffix := pg_catalog.upper(m[4]);
  IF suffix <> '' THEN
    IF suffix NOT IN ('AM', 'PM') OR h > 12 THEN
      RETURN NULL;
    END IF;
    h := h % 12 + CASE WHEN suffix = 'PM' THEN 12 ELSE 0 END;
  END IF;
  IF h > 23 OR mi > 59 OR se > 59 THEN
    RETURN NULL;
  END IF;
  RETURN pg_catalog.make_time(h, mi, se);
END
$$;

-- The date texts the program writes: 2024-05-01 (and 2024-05-01T08:30), 2024/5/1, 5/1/2024, and
-- year-month-day written with the CJK signs for year, month and day (the day may be left out), each
-- with an optional time; a time alone is a time on 1899-12-30. NULL when the text is no date.
-- The script stays ASCII (the signs come from chr()), whatever the client encoding.
CREATE OR REPLACE FUNCTION korvane._parse_date(text_in text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  s text := pg_catalog.btrim(text_in, E' \t\n\r\f\x0B');
  nian CONSTANT text := chr(24180);
  yue CONSTANT text := chr(26376);
  ri CONSTANT text := chr(26085);
  m text[];
  y integer;
  mo integer;
  d integer;
  rest text;
  trimmed text;
  iso boolean := false;
  ends_with_ri boolean := false;
  t time;
BEGIN
  IF s = '' THEN
    RETURN NULL;
  END IF;
  m := regexp_match(s, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(.*)$');
  IF m IS NOT NULL THEN
    y := m[1]; mo := m[2]; d := m[3]; rest := m[4];
    iso := true;
  ELSE
    m := regexp_match(s, '^([0-9]{1,4})/([0-9]{1,2})/([0-9]{1,4})(.*)$');
    IF m IS NOT NULL THEN
      IF length(m[1]) = 4 AND length(m[3]) <= 2 THEN
        y := m[1]; mo := m[2]; d := m[3];
      ELSIF length(m[1]) <= 2 AND length(m[3]) = 4 THEN
        y := m[3]; mo := m[1]; d := m[2];
      ELSE
        RETURN NULL;
      END IF;
      rest := m[4];
    ELSE
      m := regexp_match(s, '^([0-9]{4})' || nian || '([0-9]{1,2})' || yue || '(?:([0-9]{1,2})' || ri || ')?(.*)$');
      IF m IS NOT NULL THEN
        y := m[1]; mo := m[2]; d := coalesce(m[3], '1'); rest := m[4];
        ends_with_ri := m[3] IS NOT NULL;
      END IF;
    END IF;
  END IF;

  IF m IS NULL THEN
    t := korvane._parse_time(s);
    RETURN DATE '1899-12-30' + t;
  END IF;
  IF y < 100 OR mo NOT BETWEEN 1 AND 12 OR d < 1
     OR d > pg_catalog.date_part('day', pg_catalog.make_date(y, mo, 1) + INTERVAL '1 month - 1 day') THEN
    RETURN NULL;
  END IF;
  t := TIME '00:00';
  IF rest <> '' THEN
    IF iso AND pg_catalog.left(rest, 1) IN ('T', 't') THEN
      rest := substr(rest, 2);
    ELSE
      trimmed := pg_catalog.ltrim(rest, E' \t');
      -- Date and time need a separator, except after the day sign.
      IF trimmed = rest AND NOT ends_with_ri THEN
        RETURN NULL;
      END IF;
      rest := trimmed;
    END IF;
    t := korvane._parse_time(rest);
    IF t IS NULL THEN
      RETURN NULL;
    END IF;
  END IF;
  RETURN pg_catalog.make_date(y, mo, d) + t;
END
$$;

-- A date argument given as text; anything but a date text is the criteria mismatch.
CREATE OR REPLACE FUNCTION korvane._date(s text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  v timestamp := korvane._parse_date(s);
BEGIN
  IF v IS NULL THEN
    RAISE EXCEPTION 'Data type mismatch in criteria expression.' USING ERRCODE = '42804';
  END IF;
  RETURN v;
END
$$;

-- A number is no date argument.
CREATE OR REPLACE FUNCTION korvane._date(n double precision) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  RAISE EXCEPTION 'Data type mismatch in criteria expression.' USING ERRCODE = '42804';
END
$$;

-- Dates as day numbers from 1899-12-30 with the time as the fraction; before that day the whole
-- part counts back while the fraction still counts forward.
CREATE OR REPLACE FUNCTION korvane._date_serial(ts timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN days >= 0 THEN days + frac ELSE days - frac END
  FROM (SELECT (ts::date - DATE '1899-12-30')::numeric AS days,
               pg_catalog.date_part('epoch', ts::time)::numeric / 86400 AS frac) AS parts
$$;

-- The date of a day number; NULL outside the years 100 to 9999.
CREATE OR REPLACE FUNCTION korvane._serial_date(n numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  whole numeric;
  secs integer;
  d date;
BEGIN
  IF n < -657435 OR n >= 2958466 THEN
    RETURN NULL;
  END IF;
  whole := trunc(n);
  secs := round(abs(n - whole) * 86400)::integer;
  d := DATE '1899-12-30' + whole::integer;
  IF secs >= 86400 THEN
    secs := secs - 86400;
    d := d + CASE WHEN whole >= 0 THEN 1 ELSE -1 END;
  END IF;
  RETURN d + pg_catalog.make_interval(secs => secs);
END
$$;

-- The number of a value, as CDbl takes it: numbers, number texts, dates (day numbers) and booleans.
CREATE OR REPLACE FUNCTION korvane._number(v anycompatible) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
  n numeric;
BEGIN
  IF v IS NULL THEN
    RAISE EXCEPTION 'Invalid use of Null' USING ERRCODE = '22004';
  ELSIF k = 'N' THEN
    RETURN v::numeric;
  ELSIF k = 'B' THEN
    RETURN CASE WHEN v::boolean THEN -1 ELSE 0 END;
  ELSIF k = 'D' THEN
    RETURN korvane._date_serial(v::timestamp);
  ELSIF k = 'S' THEN
    n := korvane._parse_number(v::text);
    IF n IS NOT NULL THEN
      RETURN n;
    END IF;
  END IF;
  RAISE EXCEPTION 'Type mismatch' USING ERRCODE = '42804';
END
$$;

CREATE OR REPLACE FUNCTION korvane._is_numeric(v anycompatible) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
BEGIN
  IF v IS NULL THEN
    RETURN false;
  ELSIF k IN ('N', 'B') THEN
    RETURN true;
  ELSIF k = 'S' THEN
    BEGIN
      RETURN korvane._parse_number(v::text) IS NOT NULL;
    EXCEPTION WHEN numeric_value_out_of_range THEN
      RETURN false;
    END;
  END IF;
  RETURN false;
END
$$;

-- Half to even, as CInt and CLng round.
CREATE OR REPLACE FUNCTION korvane._round_even(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN abs(n - trunc(n)) = 0.5 THEN 2 * round(n / 2) ELSE round(n) END
$$;

CREATE OR REPLACE FUNCTION korvane._clng(n numeric) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  r numeric := korvane._round_even(n);
BEGIN
  IF r NOT BETWEEN -2147483648 AND 2147483647 THEN
    RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
  END IF;
  RETURN r::integer;
END
$$;

-- A condition: a non-zero number (or number text) is true; Null and 0 are false.
CREATE OR REPLACE FUNCTION korvane._truth(s text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  RETURN s IS NOT NULL AND korvane._number(s) <> 0;
END
$$;

-- Format

-- Splits a format at ";" outside quotes and escapes.
CREATE OR REPLACE FUNCTION korvane._format_sections(f text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  parts text[] := '{}';
  current text := '';
  quoted boolean := false;
  c text;
  i integer := 1;
  n integer := length(f);
BEGIN
  WHILE i <= n LOOP
    c := substr(f, i, 1);
    IF c = '"' THEN
      quoted := NOT quoted;
    ELSIF NOT quoted AND c = E'\\' AND i < n THEN
      current := current || substr(f, i, 2);
      i := i + 2;
      CONTINUE;
    ELSIF NOT quoted AND c = ';' THEN
      parts := parts || current;
      current := '';
      i := i + 1;
      CONTINUE;
    END IF;
    current := current || c;
    i := i + 1;
  END LOOP;
  RETURN parts || current;
END
$$;

-- One number format section as elements: kinds L (literal, its text in texts), 0, # and ".".
CREATE OR REPLACE FUNCTION korvane._number_section(f text, OUT kinds text[], OUT texts text[],
                                                   OUT use_grouping boolean, OUT is_percent boolean,
                                                   OUT frac_places integer)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  after_point boolean := false;
  c text;
  lit text;
  stop integer;
  i integer := 1;
  n integer := length(f);
BEGIN
  kinds := '{}';
  texts := '{}';
  use_grouping := false;
  is_percent := false;
  frac_places := 0;
  WHILE i <= n LOOP
    c := substr(f, i, 1);
    lit := NULL;
    IF c = '"' THEN
      stop := strpos(substr(f, i + 1), '"');
      stop := CASE WHEN stop = 0 THEN n + 1 ELSE i + stop END;
      lit := substr(f, i + 1, stop - i - 1);
      i := stop;
    ELSIF c = E'\\' THEN
      IF i < n THEN
        i := i + 1;
        lit := substr(f, i, 1);
      END IF;
    ELSIF c IN ('0', '#') THEN
      kinds := kinds || c;
      texts := texts || ''::text;
      IF after_point THEN
        frac_places := frac_places + 1;
      END IF;
    ELSIF c = '.' AND NOT after_point THEN
      after_point := true;
      kinds := kinds || '.'::text;
      texts := texts || ''::text;
    ELSIF c = ',' AND NOT after_point THEN
      -- A comma before a digit placeholder asks for grouping; it is not printed itself.
      IF substr(f, i + 1, 1) IN ('0', '#') THEN
        use_grouping := true;
      END IF;
    ELSE
      IF c = '%' THEN
        is_percent := true;
      END IF;
      lit := c;
    END IF;
    IF lit IS NOT NULL THEN
      IF cardinality(kinds) > 0 AND kinds[cardinality(kinds)] = 'L' THEN
        texts[cardinality(texts)] := texts[cardinality(texts)] || lit;
      ELSE
        kinds := kinds || 'L'::text;
        texts := texts || lit;
      END IF;
    END IF;
    i := i + 1;
  END LOOP;
END
$$;

-- Renders a magnitude with one section; the caller adds the sign. Rounds half away from zero.
CREATE OR REPLACE FUNCTION korvane._render_number(magnitude numeric, section text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  sec record;
  value numeric := magnitude;
  int_places integer := 0;
  zeros integer := 0;
  int_digits text;
  frac_digits text;
  frac_kinds text[] := '{}';
  frac_shown integer;
  after_point boolean := false;
  int_index integer := 0;
  frac_index integer := 0;
  extra integer;
  k integer;
  idx integer;
  digits text;
  grouped text;
  kind text;
  out text := '';
BEGIN
  SELECT * INTO sec FROM korvane._number_section(section);
  IF sec.is_percent THEN
    value := value * 100;
  END IF;
  value := round(value, sec.frac_places);
  FOR i IN 1..coalesce(cardinality(sec.kinds), 0) LOOP
    kind := sec.kinds[i];
    IF kind = '.' THEN
      after_point := true;
    ELSIF kind IN ('0', '#') THEN
      IF after_point THEN
        frac_kinds := frac_kinds || kind;
      ELSE
        int_places := int_places + 1;
        IF kind = '0' THEN
          zeros := zeros + 1;
        END IF;
      END IF;
    END IF;
  END LOOP;
  int_digits := CASE WHEN value < 1 THEN '' ELSE trunc(value)::text END;
  frac_digits := CASE WHEN sec.frac_places = 0 THEN ''
                      ELSE pg_catalog.rpad(pg_catalog.split_part(value::text, '.', 2), sec.frac_places, '0') END;
  -- Trailing "#" places of the fraction drop trailing zeros.
  frac_shown := sec.frac_places;
  WHILE frac_shown > 0 AND frac_kinds[frac_shown] = '#' AND substr(frac_digits, frac_shown, 1) = '0' LOOP
    frac_shown := frac_shown - 1;
  END LOOP;

  extra := length(int_digits) - int_places;
  after_point := false;
  FOR i IN 1..coalesce(cardinality(sec.kinds), 0) LOOP
    kind := sec.kinds[i];
    IF kind = 'L' THEN
      out := out || sec.texts[i];
    ELSIF kind = '.' THEN
      after_point := true;
      out := out || '.';
    ELSIF after_point THEN
      IF frac_index < frac_shown THEN
        out := out || substr(frac_digits, frac_index + 1, 1);
      END IF;
      frac_index := frac_index + 1;
    ELSIF sec.use_grouping THEN
      -- The whole integer part goes at the last integer placeholder.
      int_index := int_index + 1;
      IF int_index = int_places THEN
        digits := pg_catalog.lpad(int_digits, greatest(zeros, length(int_digits)), '0');
        grouped := '';
        FOR j IN 1..length(digits) LOOP
          IF j > 1 AND (length(digits) - j + 1) % 3 = 0 THEN
            grouped := grouped || ',';
          END IF;
          grouped := grouped || substr(digits, j, 1);
        END LOOP;
        out := out || grouped;
      END IF;
    ELSE
      -- Placeholder k (from the left) shows integer digit k + extra; the first one also takes
      -- every digit beyond the placeholders.
      k := int_index;
      int_index := int_index + 1;
      IF k = 0 AND extra > 0 THEN
        out := out || pg_catalog.left(int_digits, extra);
      END IF;
      idx := k + extra;
      IF idx >= 0 AND idx < length(int_digits) THEN
        out := out || substr(int_digits, idx + 1, 1);
      ELSIF kind = '0' THEN
        out := out || '0';
      END IF;
    END IF;
  END LOOP;
  RETURN out;
END
$$;

-- Number formats: placeholders 0 and #, grouping, percent, literal text, sections
-- "positive;negative;zero".
CREATE OR REPLACE FUNCTION korvane._format_number(n numeric, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  sections text[] := korvane._format_sections(f);
  section text := sections[1];
  sign_in_section boolean := false;
  sec record;
  rounded numeric;
  out text;
BEGIN
  IF n < 0 AND cardinality(sections) >= 2 AND sections[2] <> '' THEN
    section := sections[2];
    sign_in_section := true;
  ELSIF n = 0 AND cardinality(sections) >= 3 AND sections[3] <> '' THEN
    section := sections[3];
  END IF;
  out := korvane._render_number(abs(n), section);
  SELECT * INTO sec FROM korvane._number_section(section);
  rounded := round(abs(n) * CASE WHEN sec.is_percent THEN 100 ELSE 1 END, sec.frac_places);
  IF n < 0 AND NOT sign_in_section AND rounded <> 0 THEN
    out := '-' || out;
  END IF;
  RETURN out;
END
$$;

-- Date format tokens: kinds L (literal, its text in texts), yyyy yy y m mm d dd h hh n nn s ss
-- and ampm (the designators as written in texts). "m" / "mm" after an hour or before a second is
-- the minute.
CREATE OR REPLACE FUNCTION korvane._date_tokens(f text, OUT kinds text[], OUT texts text[])
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  i integer := 1;
  n integer := length(f);
  c text;
  lc text;
  run integer;
  stop integer;
  lit text;
  kind text;
  take integer;
  before text;
  after text;
BEGIN
  kinds := '{}';
  texts := '{}';
  WHILE i <= n LOOP
    c := substr(f, i, 1);
    lc := pg_catalog.lower(c);
    run := 1;
    WHILE i + run <= n AND pg_catalog.lower(substr(f, i + run, 1)) = lc LOOP
      run := run + 1;
    END LOOP;
    lit := NULL;
    kind := NULL;
    IF c = '"' THEN
      stop := strpos(substr(f, i + 1), '"');
      stop := CASE WHEN stop = 0 THEN n + 1 ELSE i + stop END;
      lit := substr(f, i + 1, stop - i - 1);
      i := stop + 1;
    ELSIF c = E'\\' THEN
      lit := substr(f, i + 1, 1);
      i := i + 2;
    ELSIF lc = 'a' AND pg_catalog.lower(substr(f, i, 5)) = 'am/pm' THEN
      kind := 'ampm';
      lit := substr(f, i, 5);
      i := i + 5;
    ELSIF lc = 'a' AND pg_catalog.lower(substr(f, i, 3)) = 'a/p' THEN
      kind := 'ampm';
      lit := substr(f, i, 3);
      i := i + 3;
    ELSIF lc = 'y' THEN
      take := CASE WHEN run >= 4 THEN 4 WHEN run >= 2 THEN 2 ELSE 1 END;
      kind := pg_catalog.repeat('y', take);
      i := i + take;
    ELSIF lc IN ('m', 'd', 'h', 'n', 's') THEN
      take := CASE WHEN run >= 2 THEN 2 ELSE 1 END;
      kind := pg_catalog.repeat(lc, take);
      i := i + take;
    ELSE
      lit := c;
      i := i + 1;
    END IF;
    IF kind IS NOT NULL THEN
      kinds := kinds || kind;
      texts := texts || coalesce(lit, '');
    ELSIF lit IS NOT NULL THEN
      IF cardinality(kinds) > 0 AND kinds[cardinality(kinds)] = 'L' THEN
        texts[cardinality(texts)] := texts[cardinality(texts)] || lit;
      ELSE
        kinds := kinds || 'L'::text;
        texts := texts || lit;
      END IF;
    END IF;
  END LOOP;

  FOR j IN 1..cardinality(kinds) LOOP
    IF kinds[j] IN ('m', 'mm') THEN
      before := NULL;
      after := NULL;
      FOR b IN REVERSE j - 1..1 LOOP
        IF kinds[b] <> 'L' THEN
          before := kinds[b];
          EXIT;
        END IF;
      END LOOP;
      FOR a IN j + 1..cardinality(kinds) LOOP
        IF kinds[a] <> 'L' THEN
          after := kinds[a];
          EXIT;
        END IF;
      END LOOP;
      IF before IN ('h', 'hh') OR after IN ('s', 'ss') THEN
        kinds[j] := CASE WHEN kinds[j] = 'm' THEN 'n' ELSE 'nn' END;
      END IF;
    END IF;
  END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION korvane._format_date(dt timestamp, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  tok record;
  twelve_hour boolean;
  pm boolean := pg_catalog.date_part('hour', dt) >= 12;
  hour integer := pg_catalog.date_part('hour', dt);
  kind text;
  word text;
  out text := '';
BEGIN
  SELECT * INTO tok FROM korvane._date_tokens(f);
  twelve_hour := 'ampm' = ANY (tok.kinds);
  IF twelve_hour THEN
    hour := CASE WHEN hour % 12 = 0 THEN 12 ELSE hour % 12 END;
  END IF;
  FOR i IN 1..coalesce(cardinality(tok.kinds), 0) LOOP
    kind := tok.kinds[i];
    word := tok.texts[i];
    out := out || CASE kind
      WHEN 'L' THEN word
      WHEN 'yyyy' THEN pg_catalog.lpad(pg_catalog.date_part('year', dt)::text, 4, '0')
      WHEN 'yy' THEN pg_catalog.lpad((pg_catalog.date_part('year', dt)::integer % 100)::text, 2, '0')
      WHEN 'y' THEN pg_catalog.date_part('doy', dt)::text
      WHEN 'm' THEN pg_catalog.date_part('month', dt)::text
      WHEN 'mm' THEN pg_catalog.to_char(dt, 'MM')
      WHEN 'd' THEN pg_catalog.date_part('day', dt)::text
      WHEN 'dd' THEN pg_catalog.to_char(dt, 'DD')
      WHEN 'h' THEN hour::text
      WHEN 'hh' THEN pg_catalog.lpad(hour::text, 2, '0')
      WHEN 'n' THEN pg_catalog.date_part('minute', dt)::text
      WHEN 'nn' THEN pg_catalog.to_char(dt, 'MI')
      WHEN 's' THEN pg_catalog.floor(pg_catalog.date_part('second', dt))::text
      WHEN 'ss' THEN pg_catalog.lpad(pg_catalog.floor(pg_catalog.date_part('second', dt))::text, 2, '0')
      -- AM/PM and A/P in the case written
      WHEN 'ampm' THEN CASE WHEN length(word) = 5 THEN CASE WHEN pm THEN substr(word, 4, 2) ELSE substr(word, 1, 2) END
                            ELSE CASE WHEN pm THEN substr(word, 3, 1) ELSE substr(word, 1, 1) END END
    END;
  END LOOP;
  RETURN out;
END
$$;

-- Format(value, format) as the desktop runtime formats: named formats, number formats, date
-- formats; a text that is no date (or no number) for such a format comes back unchanged, and an
-- empty format gives the value's text.
CREATE OR REPLACE FUNCTION korvane._format(v anycompatible, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
  named text := pg_catalog.lower(pg_catalog.btrim(coalesce(f, ''), E' \t\n\r\f\x0B'));
  date_format text;
  number_format text;
  sec record;
  tok record;
  dt timestamp;
  n numeric;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  ELSIF coalesce(f, '') = '' THEN
    RETURN korvane._text(v);
  END IF;
  CASE named
    WHEN 'general date' THEN date_format := '<general>';
    WHEN 'long date' THEN date_format := 'yyyy"' || chr(24180) || '"m"' || chr(26376) || '"d"' || chr(26085) || '"';
    WHEN 'short date' THEN date_format := 'yyyy-mm-dd';
    WHEN 'long time' THEN date_format := 'hh:nn:ss';
    WHEN 'short time' THEN date_format := 'hh:nn';
    WHEN 'general number' THEN number_format := '<general>';
    WHEN 'fixed' THEN number_format := '0.00';
    WHEN 'standard' THEN number_format := '#,##0.00';
    WHEN 'percent' THEN number_format := '0.00%';
    ELSE
      SELECT * INTO sec FROM korvane._number_section(f);
      IF '0' = ANY (sec.kinds) OR '#' = ANY (sec.kinds) THEN
        number_format := f;
      ELSE
        SELECT * INTO tok FROM korvane._date_tokens(f);
        IF EXISTS (SELECT 1 FROM pg_catalog.unnest(tok.kinds) AS kind WHERE kind <> 'L') THEN
          date_format := f;
        END IF;
      END IF;
  END CASE;

  IF date_format IS NOT NULL THEN
    IF k = 'D' THEN
      dt := v::timestamp;
    ELSIF k = 'S' THEN
      dt := korvane._parse_date(v::text);
      IF dt IS NULL THEN
        RETURN v::text;
      END IF;
    ELSIF k = 'N' THEN
      dt := korvane._serial_date(v::numeric);
    END IF;
    IF dt IS NULL THEN
      RETURN korvane._text(v);
    ELSIF date_format = '<general>' THEN
      -- without the time at midnight, a time alone on 1899-12-30
      RETURN pg_catalog.to_char(dt, CASE WHEN dt::time = TIME '00:00' THEN 'YYYY-MM-DD'
                                         WHEN dt::date = DATE '1899-12-30' THEN 'HH24:MI:SS'
                                         ELSE 'YYYY-MM-DD HH24:MI:SS' END);
    END IF;
    RETURN korvane._format_date(dt, date_format);
  END IF;

  IF number_format IS NOT NULL THEN
    IF k = 'N' THEN
      n := v::numeric;
    ELSIF k = 'B' THEN
      n := CASE WHEN v::boolean THEN -1 ELSE 0 END;
    ELSIF k = 'D' THEN
      n := korvane._date_serial(v::timestamp);
    ELSIF k = 'S' THEN
      n := korvane._parse_number(v::text);
    END IF;
    IF n IS NULL THEN
      RETURN korvane._text(v);
    ELSIF number_format = '<general>' THEN
      RETURN korvane._number_text(n);
    END IF;
    RETURN korvane._format_number(n, number_format);
  END IF;
  RETURN korvane._text(v);
END
$$;

-- Conditions and Null

CREATE OR REPLACE FUNCTION korvane.iif(c integer, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN c <> 0 THEN a ELSE b END $$;
CREATE OR REPLACE FUNCTION korvane.iif(c numeric, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN c <> 0 THEN a ELSE b END $$;
CREATE OR REPLACE FUNCTION korvane.iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN c <> 0 THEN a ELSE b END $$;
CREATE OR REPLACE FUNCTION korvane.iif(c boolean, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN c THEN a ELSE b END $$;
CREATE OR REPLACE FUNCTION korvane.iif(c text, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN korvane._truth(c) THEN a ELSE b END $$;

CREATE OR REPLACE FUNCTION korvane."isnull"(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN v IS NULL THEN -1 ELSE 0 END $$;
CREATE OR REPLACE FUNCTION korvane."isnull"(v anycompatible, fallback anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(v, fallback) $$;

-- Null becomes the empty text; for a number it becomes 0, as a typed column cannot hold a text.
CREATE OR REPLACE FUNCTION korvane.nz(v anycompatible) RETURNS anycompatible
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
BEGIN
  IF v IS NOT NULL THEN
    RETURN v;
  ELSIF k = 'S' THEN
    RETURN '';
  ELSIF k = 'N' THEN
    RETURN 0;
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE FUNCTION korvane.nz(v anycompatible, fallback anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(v, fallback) $$;

-- Text

CREATE OR REPLACE FUNCTION korvane.len(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(korvane._text(v)) $$;

CREATE OR REPLACE FUNCTION korvane.mid(s text, start double precision, count double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  first integer := korvane._clng(start::numeric);
  n integer := korvane._clng(count::numeric);
BEGIN
  IF first < 1 OR n < 0 THEN
    RAISE EXCEPTION 'Invalid procedure call or argument' USING ERRCODE = '22023';
  END IF;
  RETURN substr(s, first, n);
END
$$;
CREATE OR REPLACE FUNCTION korvane.mid(s text, start double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  first integer := korvane._clng(start::numeric);
BEGIN
  IF first < 1 THEN
    RAISE EXCEPTION 'Invalid procedure call or argument' USING ERRCODE = '22023';
  END IF;
  RETURN substr(s, first);
END
$$;

-- Without regard to case.
CREATE OR REPLACE FUNCTION korvane.instr(start double precision, s1 text, s2 text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  first integer := korvane._clng(start::numeric);
  found integer;
BEGIN
  IF first < 1 THEN
    RAISE EXCEPTION 'Invalid procedure call or argument' USING ERRCODE = '22023';
  ELSIF s1 = '' OR first > length(s1) THEN
    RETURN 0;
  ELSIF s2 = '' THEN
    RETURN first;
  END IF;
  found := strpos(pg_catalog.lower(substr(s1, first)), pg_catalog.lower(s2));
  RETURN CASE WHEN found = 0 THEN 0 ELSE found + first - 1 END;
END
$$;
CREATE OR REPLACE FUNCTION korvane.instr(s1 text, s2 text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.instr(1, s1, s2) $$;

CREATE OR REPLACE FUNCTION korvane.charindex(find text, s text, start double precision) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  first integer := greatest(korvane._clng(start::numeric), 1);
  found integer;
BEGIN
  IF find = '' OR first > length(s) THEN
    RETURN 0;
  END IF;
  found := strpos(pg_catalog.lower(substr(s, first)), pg_catalog.lower(find));
  RETURN CASE WHEN found = 0 THEN 0 ELSE found + first - 1 END;
END
$$;
CREATE OR REPLACE FUNCTION korvane.charindex(find text, s text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.charindex(find, s, 1) $$;

CREATE OR REPLACE FUNCTION korvane.ucase(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.upper(s) $$;
CREATE OR REPLACE FUNCTION korvane.lcase(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.lower(s) $$;

-- Conversions

-- The server database's Str: the number rounded to a whole one (half away from zero), right-aligned
-- in ten characters; stars when it needs more.
CREATE OR REPLACE FUNCTION korvane.str(v anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  s := round(korvane._number(v))::text;
  IF length(s) > 10 THEN
    RETURN '**********';
  END IF;
  RETURN pg_catalog.lpad(s, 10);
END
$$;

CREATE OR REPLACE FUNCTION korvane.cstr(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._text(v) $$;

CREATE OR REPLACE FUNCTION korvane.cint(v anycompatible) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  r numeric;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  r := korvane._round_even(korvane._number(v));
  IF r NOT BETWEEN -32768 AND 32767 THEN
    RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
  END IF;
  RETURN r::integer;
END
$$;

CREATE OR REPLACE FUNCTION korvane.clng(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN v IS NULL THEN NULL ELSE korvane._clng(korvane._number(v)) END
$$;

CREATE OR REPLACE FUNCTION korvane.cdbl(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN v IS NULL THEN NULL ELSE korvane._number(v)::double precision END
$$;

-- The leading number of a text: blanks, tabs and line feeds are skipped anywhere, "&H" / "&O"
-- forms are read, reading stops at the first character that cannot continue the number.
CREATE OR REPLACE FUNCTION korvane.val(v anycompatible) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text;
  m text[];
  e text[];
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  s := pg_catalog.translate(korvane._text(v), E' \t\n', '');
  IF pg_catalog.left(s, 1) = '&' THEN
    RETURN coalesce(korvane._radix_number(s, false), 0);
  END IF;
  m := regexp_match(s, '^([+-]?)([0-9]*)(\.[0-9]*)?(.*)$');
  IF m[2] = '' AND length(coalesce(m[3], '')) <= 1 THEN
    RETURN 0;
  END IF;
  e := regexp_match(m[4], '^[eEdD]([+-]?[0-9]+)');
  RETURN (m[1] || '0' || m[2] || coalesce(m[3], '') || coalesce('e' || e[1], ''))::double precision;
END
$$;

CREATE OR REPLACE FUNCTION korvane.format(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._format(v, '') $$;
CREATE OR REPLACE FUNCTION korvane.format(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._format(v, '') $$;
CREATE OR REPLACE FUNCTION korvane.format(v text, f text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._format(v, f) $$;
CREATE OR REPLACE FUNCTION korvane.format(v anycompatible, f text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._format(v, f) $$;

-- Dates

CREATE OR REPLACE FUNCTION korvane.year(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.date_part('year', d)::integer $$;
CREATE OR REPLACE FUNCTION korvane.month(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.date_part('month', d)::integer $$;
CREATE OR REPLACE FUNCTION korvane.day(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.date_part('day', d)::integer $$;
CREATE OR REPLACE FUNCTION korvane.hour(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.date_part('hour', d)::integer $$;
CREATE OR REPLACE FUNCTION korvane.minute(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.date_part('minute', d)::integer $$;
CREATE OR REPLACE FUNCTION korvane.second(d timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.floor(pg_catalog.date_part('second', d))::integer $$;
CREATE OR REPLACE FUNCTION korvane.year(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.year(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.year(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.year(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.month(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.month(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.month(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.month(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.day(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.day(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.day(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.day(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.hour(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.hour(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.hour(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.hour(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.minute(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.minute(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.minute(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.minute(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.second(d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.second(korvane._date(d)) $$;
CREATE OR REPLACE FUNCTION korvane.second(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.second(korvane._date(d)) $$;

-- Both families of part names: the desktop dialect's (yyyy q m y d w ww h n s) and the server
-- dialect's (year/yy, quarter/qq, month/mm, dayofyear/dy, day/dd, weekday/dw, week/wk, hour/hh,
-- minute/mi, second/ss). "w" counts whole weeks in DateDiff while the server's weekday counts
-- days, so the two stay apart.
CREATE OR REPLACE FUNCTION korvane._date_part_kind(part text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  CASE pg_catalog.lower(pg_catalog.btrim(part, E' \t\n\r\f\x0B'))
    WHEN 'yyyy', 'year', 'yy' THEN RETURN 'year';
    WHEN 'q', 'quarter', 'qq' THEN RETURN 'quarter';
    WHEN 'm', 'month', 'mm' THEN RETURN 'month';
    WHEN 'y', 'dayofyear', 'dy' THEN RETURN 'dayofyear';
    WHEN 'd', 'day', 'dd' THEN RETURN 'day';
    WHEN 'w' THEN RETURN 'w';
    WHEN 'weekday', 'dw' THEN RETURN 'weekday';
    WHEN 'ww', 'week', 'wk' THEN RETURN 'week';
    WHEN 'h', 'hour', 'hh' THEN RETURN 'hour';
    WHEN 'n', 'minute', 'mi' THEN RETURN 'minute';
    WHEN 's', 'second', 'ss' THEN RETURN 'second';
    ELSE RAISE EXCEPTION 'Invalid procedure call or argument' USING ERRCODE = '22023';
  END CASE;
END
$$;

-- Weeks counted from a Sunday long ago; Sunday starts a week.
CREATE OR REPLACE FUNCTION korvane._week_index(d timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT pg_catalog.floor((d::date - DATE '1899-12-31') / 7.0)::bigint
$$;

CREATE OR REPLACE FUNCTION korvane.datepart(part text, d timestamp) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  CASE korvane._date_part_kind(part)
    WHEN 'year' THEN RETURN pg_catalog.date_part('year', d);
    WHEN 'quarter' THEN RETURN pg_catalog.date_part('quarter', d);
    WHEN 'month' THEN RETURN pg_catalog.date_part('month', d);
    WHEN 'dayofyear' THEN RETURN pg_catalog.date_part('doy', d);
    WHEN 'day' THEN RETURN pg_catalog.date_part('day', d);
    -- Sunday is day 1, and week 1 is the week holding 1 January.
    WHEN 'w', 'weekday' THEN RETURN pg_catalog.date_part('dow', d) + 1;
    WHEN 'week' THEN RETURN korvane._week_index(d) - korvane._week_index(pg_catalog.date_trunc('year', d)) + 1;
    WHEN 'hour' THEN RETURN pg_catalog.date_part('hour', d);
    WHEN 'minute' THEN RETURN pg_catalog.date_part('minute', d);
    ELSE RETURN pg_catalog.floor(pg_catalog.date_part('second', d));
  END CASE;
END
$$;
CREATE OR REPLACE FUNCTION korvane.datepart(part text, d text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.datepart(part, korvane._date(d)) $$;

-- Months and years keep the day where the target month has it, else its last day; hours,
-- minutes and seconds count on the wall clock.
CREATE OR REPLACE FUNCTION korvane.dateadd(part text, amount double precision, d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  n bigint;
  r timestamp;
BEGIN
  IF abs(trunc(amount)) > 1e9 THEN
    RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
  END IF;
  n := trunc(amount)::bigint;
  -- Anything that leaves the years 100 to 9999 overflows; these bounds keep the sums in range.
  CASE korvane._date_part_kind(part)
    WHEN 'year' THEN
      IF abs(n) > 10000 THEN RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003'; END IF;
      r := d + pg_catalog.make_interval(years => n::integer);
    WHEN 'quarter' THEN
      IF abs(n) > 40000 THEN RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003'; END IF;
      r := d + pg_catalog.make_interval(months => 3 * n::integer);
    WHEN 'month' THEN
      IF abs(n) > 120000 THEN RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003'; END IF;
      r := d + pg_catalog.make_interval(months => n::integer);
    WHEN 'week' THEN
      IF abs(n) > 600000 THEN RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003'; END IF;
      r := d + pg_catalog.make_interval(days => 7 * n::integer);
    WHEN 'hour' THEN
      r := d + pg_catalog.make_interval(hours => n::integer);
    WHEN 'minute' THEN
      r := d + pg_catalog.make_interval(mins => n::integer);
    WHEN 'second' THEN
      r := d + pg_catalog.make_interval(secs => n);
    ELSE
      IF abs(n) > 4000000 THEN RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003'; END IF;
      r := d + pg_catalog.make_interval(days => n::integer);
  END CASE;
  IF pg_catalog.date_part('year', r) NOT BETWEEN 100 AND 9999 THEN
    RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
  END IF;
  RETURN r;
END
$$;
CREATE OR REPLACE FUNCTION korvane.dateadd(part text, amount double precision, d text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.dateadd(part, amount, korvane._date(d)) $$;

-- The boundaries crossed between the two dates.
CREATE OR REPLACE FUNCTION korvane.datediff(part text, d1 timestamp, d2 timestamp) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  days bigint := d2::date - d1::date;
  s1 numeric := pg_catalog.date_part('epoch', d1)::numeric;
  s2 numeric := pg_catalog.date_part('epoch', d2)::numeric;
BEGIN
  CASE korvane._date_part_kind(part)
    WHEN 'year' THEN
      RETURN pg_catalog.date_part('year', d2) - pg_catalog.date_part('year', d1);
    WHEN 'quarter' THEN
      RETURN (pg_catalog.date_part('year', d2) * 4 + pg_catalog.date_part('quarter', d2))
             - (pg_catalog.date_part('year', d1) * 4 + pg_catalog.date_part('quarter', d1));
    WHEN 'month' THEN
      RETURN (pg_catalog.date_part('year', d2) * 12 + pg_catalog.date_part('month', d2))
             - (pg_catalog.date_part('year', d1) * 12 + pg_catalog.date_part('month', d1));
    WHEN 'dayofyear', 'day', 'weekday' THEN
      RETURN days;
    WHEN 'w' THEN
      RETURN days / 7;
    WHEN 'week' THEN
      RETURN korvane._week_index(d2) - korvane._week_index(d1);
    WHEN 'hour' THEN
      RETURN pg_catalog.floor(s2 / 3600) - pg_catalog.floor(s1 / 3600);
    WHEN 'minute' THEN
      RETURN pg_catalog.floor(s2 / 60) - pg_catalog.floor(s1 / 60);
    ELSE
      RETURN pg_catalog.floor(s2) - pg_catalog.floor(s1);
  END CASE;
END
$$;
CREATE OR REPLACE FUNCTION korvane.datediff(part text, d1 text, d2 text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT korvane.datediff(part, korvane._date(d1), korvane._date(d2))
$$;
CREATE OR REPLACE FUNCTION korvane.datediff(part text, d1 timestamp, d2 text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.datediff(part, d1, korvane._date(d2)) $$;
CREATE OR REPLACE FUNCTION korvane.datediff(part text, d1 text, d2 timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT korvane.datediff(part, korvane._date(d1), d2) $$;

-- The local time of the statement, to the second.
CREATE OR REPLACE FUNCTION korvane.now() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.date_trunc('second', pg_catalog.statement_timestamp()::timestamp)
$$;
CREATE OR REPLACE FUNCTION korvane.getdate() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.date_trunc('second', pg_catalog.statement_timestamp()::timestamp)
$$;
CREATE OR REPLACE FUNCTION korvane."date"() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.date_trunc('day', pg_catalog.statement_timestamp()::timestamp)
$$;

-- CDate(x): the date of a date, a date text or a day number.
CREATE OR REPLACE FUNCTION korvane.cdate(v anycompatible) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
  dt timestamp;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  ELSIF k = 'D' THEN
    RETURN v::timestamp;
  ELSIF k = 'N' THEN
    dt := korvane._serial_date(v::numeric);
    IF dt IS NULL THEN
      RAISE EXCEPTION 'Overflow' USING ERRCODE = '22003';
    END IF;
    RETURN dt;
  ELSIF k = 'S' THEN
    dt := korvane._parse_date(v::text);
    IF dt IS NOT NULL THEN
      RETURN dt;
    END IF;
  END IF;
  RAISE EXCEPTION 'Type mismatch' USING ERRCODE = '42804';
END
$$;

-- Convert(type, value[, style]): the result is text, in the form the file database stores.

CREATE OR REPLACE FUNCTION korvane.convert(type_name text, v anycompatible, style integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k "char" := korvane._kind(pg_catalog.pg_typeof(v));
  type_text text := pg_catalog.lower(pg_catalog.btrim(type_name, E' \t\n\r\f\x0B'));
  base text;
  sizes text[] := '{}';
  paren integer := strpos(type_text, '(');
  s text;
  dt timestamp;
  n numeric;
  low numeric;
  high numeric;
  scale integer;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  base := pg_catalog.btrim(CASE WHEN paren = 0 THEN type_text ELSE pg_catalog.left(type_text, paren - 1) END);
  IF paren > 0 THEN
    sizes := pg_catalog.string_to_array(pg_catalog.rtrim(substr(type_text, paren + 1), ')'), ',');
  END IF;

  IF base IN ('varchar', 'nvarchar', 'char', 'nchar') THEN
    s := korvane._text(v);
    IF style IS NOT NULL THEN
      -- The casts sit in separate statements: one expression is planned whole, for every kind.
      IF k = 'D' THEN
        dt := v::timestamp;
      ELSIF k = 'S' THEN
        dt := korvane._parse_date(s);
      END IF;
      IF dt IS NOT NULL THEN
        s := pg_catalog.to_char(dt, CASE style
               WHEN 120 THEN 'YYYY-MM-DD HH24:MI:SS'
               WHEN 23 THEN 'YYYY-MM-DD'
               WHEN 112 THEN 'YYYYMMDD'
               WHEN 102 THEN 'YYYY.MM.DD'
               WHEN 111 THEN 'YYYY/MM/DD'
               WHEN 108 THEN 'HH24:MI:SS' END);
        IF s IS NULL THEN
          RAISE EXCEPTION 'Convert style % is not supported.', style USING ERRCODE = '22023';
        END IF;
      END IF;
    END IF;
    IF cardinality(sizes) > 0 AND pg_catalog.btrim(sizes[1]) ~ '^[0-9]+$' THEN
      s := pg_catalog.left(s, pg_catalog.btrim(sizes[1])::integer);
    END IF;
    RETURN s;
  END IF;

  IF base IN ('datetime', 'smalldatetime', 'date') THEN
    IF k = 'D' THEN
      dt := v::timestamp;
    ELSIF k = 'S' THEN
      -- Blanks around the "-" go: Str pads its numbers, so str(y)+'-'+str(m)+'-1' reads as a date.
      dt := korvane._parse_date(pg_catalog.regexp_replace(v::text, '\s*-\s*', '-', 'g'));
    END IF;
    IF dt IS NULL THEN
      RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.'
        USING ERRCODE = '22007';
    END IF;
    IF base = 'date' THEN
      dt := pg_catalog.date_trunc('day', dt);
    END IF;
    RETURN pg_catalog.to_char(dt, 'YYYY-MM-DD HH24:MI:SS');
  END IF;

  IF base IN ('int', 'bigint', 'smallint', 'tinyint') THEN
    IF NOT korvane._is_numeric(v) THEN
      RAISE EXCEPTION 'Conversion failed when converting the value ''%'' to data type %.', korvane._text(v), base
        USING ERRCODE = '22018';
    END IF;
    n := trunc(korvane._number(v));
    low := CASE base WHEN 'int' THEN -2147483648 WHEN 'bigint' THEN -9223372036854775808
                     WHEN 'smallint' THEN -32768 ELSE 0 END;
    high := CASE base WHEN 'int' THEN 2147483647 WHEN 'bigint' THEN 9223372036854775807
                      WHEN 'smallint' THEN 32767 ELSE 255 END;
    IF n NOT BETWEEN low AND high THEN
      RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type %.', base
        USING ERRCODE = '22003';
    END IF;
    RETURN n::text;
  END IF;

  IF base IN ('float', 'real', 'decimal', 'numeric', 'money') THEN
    IF NOT korvane._is_numeric(v) THEN
      RAISE EXCEPTION 'Error converting data type to %.', base USING ERRCODE = '22018';
    END IF;
    n := korvane._number(v);
    -- decimal(p, s) and money keep s (4) digits after the point, rounded half away from zero.
    scale := CASE WHEN base = 'money' THEN 4
                  WHEN base IN ('decimal', 'numeric') THEN
                    CASE WHEN cardinality(sizes) = 2 THEN pg_catalog.btrim(sizes[2])::integer ELSE 0 END
             END;
    IF scale IS NULL THEN
      RETURN korvane._number_text(n);
    END IF;
    RETURN korvane._number_text(round(n, scale));
  END IF;

  RAISE EXCEPTION 'Convert to type ''%'' is not supported.', type_text USING ERRCODE = '22023';
END
$$;
CREATE OR REPLACE FUNCTION korvane.convert(type_name text, v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane.convert(type_name, v, NULL) $$;

-- LIKE with the program's wildcards, as the file database's own function does it (LikePattern.h):
-- * and % any run of characters, ? and _ one character, # one digit, [..] one of a set (a-z a
-- range), [!..] or [^..] one outside it; inside brackets the wildcards stand for themselves.
-- Letters match without regard to case.
CREATE OR REPLACE FUNCTION korvane._like(v text, pattern text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  s text[] := string_to_array(pg_catalog.lower(v), NULL);
  p text[] := string_to_array(pg_catalog.lower(pattern), NULL);
  ns integer := coalesce(array_length(s, 1), 0);
  np integer := coalesce(array_length(p, 1), 0);
  -- The pattern in elements: '*' a run, '?' one, '#' a digit, '=' the character in items,
  -- '[' one of the set in items, '!' one outside it.
  kinds text[] := '{}';
  items text[] := '{}';
  n integer := 0;
  i integer := 1;
  j integer;
  k integer;
  negated boolean;
  body text;
  ch text;
  hit boolean;
  si integer := 1;
  pi integer := 1;
  run_at integer := 0;
  run_from integer := 0;
BEGIN
  WHILE i <= np LOOP
    ch := p[i];
    IF ch IN ('*', '%') THEN
      IF n = 0 OR kinds[n] <> '*' THEN
        n := n + 1; kinds[n] := '*'; items[n] := '';
      END IF;
    ELSIF ch IN ('?', '_', '#') THEN
      n := n + 1; kinds[n] := CASE WHEN ch = '#' THEN '#' ELSE '?' END; items[n] := '';
    ELSIF ch = '[' THEN
      j := i + 1;
      -- "!" or "^" negates only when a member follows: "[!]" is a set of "!".
      negated := j + 1 <= np AND p[j] IN ('!', '^') AND p[j + 1] <> ']';
      IF negated THEN
        j := j + 1;
      END IF;
      k := j;
      WHILE k <= np AND p[k] <> ']' LOOP
        k := k + 1;
      END LOOP;
      IF k > np THEN
        n := n + 1; kinds[n] := '='; items[n] := ch;
      ELSE
        -- "[]" stands for nothing at all.
        IF k > j THEN
          n := n + 1; kinds[n] := CASE WHEN negated THEN '!' ELSE '[' END;
          items[n] := array_to_string(p[j:k - 1], '');
        END IF;
        i := k;
      END IF;
    ELSE
      n := n + 1; kinds[n] := '='; items[n] := ch;
    END IF;
    i := i + 1;
  END LOOP;

  -- Greedy, going back to the last run whenever a character fails.
  WHILE si <= ns LOOP
    IF pi <= n AND kinds[pi] = '*' THEN
      pi := pi + 1;
      run_at := pi;
      run_from := si;
      CONTINUE;
    END IF;
    hit := false;
    IF pi <= n THEN
      ch := s[si];
      IF kinds[pi] = '?' THEN
        hit := true;
      ELSIF kinds[pi] = '#' THEN
        hit := ascii(ch) BETWEEN 48 AND 57;
      ELSIF kinds[pi] = '=' THEN
        hit := ch = items[pi];
      ELSE
        body := items[pi];
        j := 1;
        WHILE j <= length(body) AND NOT hit LOOP
          IF j + 2 <= length(body) AND substr(body, j + 1, 1) = '-' THEN
            hit := ascii(ch) BETWEEN ascii(substr(body, j, 1)) AND ascii(substr(body, j + 2, 1));
            j := j + 3;
          ELSE
            hit := ch = substr(body, j, 1);
            j := j + 1;
          END IF;
        END LOOP;
        hit := hit <> (kinds[pi] = '!');
      END IF;
    END IF;
    IF hit THEN
      pi := pi + 1;
      si := si + 1;
    ELSIF run_at > 0 THEN
      pi := run_at;
      run_from := run_from + 1;
      si := run_from;
    ELSE
      RETURN false;
    END IF;
  END LOOP;
  WHILE pi <= n AND kinds[pi] = '*' LOOP
    pi := pi + 1;
  END LOOP;
  RETURN pi > n;
END
$$;

-- x ~~~ pattern and x !~~~ pattern: the dialect's form of a LIKE that needs the wildcards above.
-- Any value is matched as its text.
CREATE OR REPLACE FUNCTION korvane._like_value(v anycompatible, pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korvane._like(korvane._text(v), pattern) $$;
CREATE OR REPLACE FUNCTION korvane._not_like_value(v anycompatible, pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NOT korvane._like(korvane._text(v), pattern) $$;
DO $$
BEGIN
  IF pg_catalog.to_regoperator('korvane.~~~(anycompatible,text)') IS NULL THEN
    CREATE OPERATOR korvane.~~~ (FUNCTION = korvane._like_value, LEFTARG = anycompatible, RIGHTARG = text);
  END IF;
  IF pg_catalog.to_regoperator('korvane.!~~~(anycompatible,text)') IS NULL THEN
    CREATE OPERATOR korvane.!~~~ (FUNCTION = korvane._not_like_value, LEFTARG = anycompatible, RIGHTARG = text);
  END IF;
END
$$;

-- A date compared with a text compares as two dates, as on the file database, where dates are
-- stored as text: Convert(datetime, ...) gives its date as text. A text that is no date is the
-- criteria mismatch. Literals keep the built-in comparison (an unknown literal takes the type of
-- the date beside it).
CREATE OR REPLACE FUNCTION korvane._date_cmp(a timestamp, b text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN a < korvane._date(b) THEN -1 WHEN a > korvane._date(b) THEN 1 ELSE 0 END
$$;
DO $$
DECLARE
  op record;
BEGIN
  FOR op IN SELECT * FROM (VALUES ('=', '_date_eq', '= 0'), ('<>', '_date_ne', '<> 0'), ('<', '_date_lt', '< 0'),
                                  ('<=', '_date_le', '<= 0'), ('>', '_date_gt', '> 0'), ('>=', '_date_ge', '>= 0'))
                          AS t(sym, fn, test) LOOP
    EXECUTE pg_catalog.format('CREATE OR REPLACE FUNCTION korvane.%I(a timestamp, b text) RETURNS boolean '
                   'LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT korvane._date_cmp(a, b) %s $f$',
                   op.fn, op.test);
    EXECUTE pg_catalog.format('CREATE OR REPLACE FUNCTION korvane.%I(a text, b timestamp) RETURNS boolean '
                   'LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT -korvane._date_cmp(b, a) %s $f$',
                   op.fn || '_text', op.test);
    IF pg_catalog.to_regoperator(pg_catalog.format('korvane.%s(timestamp,text)', op.sym)) IS NULL THEN
      EXECUTE pg_catalog.format('CREATE OPERATOR korvane.%s (FUNCTION = korvane.%I, LEFTARG = timestamp, RIGHTARG = text)',
                     op.sym, op.fn);
    END IF;
    IF pg_catalog.to_regoperator(pg_catalog.format('korvane.%s(text,timestamp)', op.sym)) IS NULL THEN
      EXECUTE pg_catalog.format('CREATE OPERATOR korvane.%s (FUNCTION = korvane.%I, LEFTARG = text, RIGHTARG = timestamp)',
                     op.sym, op.fn || '_text');
    END IF;
  END LOOP;
END
$$;

-- Last, so a database reports this version only once everything above is in place. Raise the
-- number with every change to this file: a connection skips the file when the database already
-- reports the number written here.
CREATE OR REPLACE FUNCTION korvane.functions_version() RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT 3 $$;
