* start
DO LOOP
DO LAST
